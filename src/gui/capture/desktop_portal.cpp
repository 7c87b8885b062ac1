// Requests to the desktop portal over the session bus, and the answers read back.
#include "gui/capture/desktop_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <unistd.h>

#include <filesystem>
#include <span>
#include <utility>

#include "core/file_io.h"
#include "core/pictures/png_codec.h"

namespace capture {

namespace fs = std::filesystem;
namespace cap = gs::capture;

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

testing::PortalHooks& hooks() {
    static testing::PortalHooks h;
    return h;
}

// Lets windows that were just hidden leave the screen, and those below them repaint.
void letTheScreenSettle() {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// The answer to one request: the Response signal on the request's own path.
class PortalAnswer : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    uint response = 2;
    QVariantMap results;
    QEventLoop* loop = nullptr;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& values) {
        if (answered) return;
        answered = true;
        response = code;
        results = values;
        if (loop) loop->quit();
    }
};

namespace {

struct Answer {
    PortalOutcome outcome = PortalOutcome::Missing;
    QVariantMap results;
};

bool subscribe(QDBusConnection& bus, const QString& path, PortalAnswer& answer) {
    return bus.connect(QString(), path, kRequest, QStringLiteral("Response"), &answer,
                       SLOT(onResponse(uint, QVariantMap)));
}

void unsubscribe(QDBusConnection& bus, const QString& path, PortalAnswer& answer) {
    bus.disconnect(QString(), path, kRequest, QStringLiteral("Response"), &answer,
                   SLOT(onResponse(uint, QVariantMap)));
}

// Calls `method` of the portal's `interface` with `options` and waits up to `wait`
// for the request's answer.
Answer request(const QString& interface, const QString& method, QVariantMap options,
               std::chrono::milliseconds wait) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return {PortalOutcome::Missing, {}};
    static int counter = 0;
    const QString token = QStringLiteral("glyphsmith_%1_%2").arg(::getpid()).arg(++counter);
    QString path = QString::fromStdString(cap::portalRequestPath(bus.baseService().toStdString(), token.toStdString()));

    // Subscribed before the call: the service may answer before its reply comes back.
    PortalAnswer answer;
    QEventLoop loop;
    answer.loop = &loop;
    subscribe(bus, path, answer);

    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, interface, method);
    call << QString() << options;  // no parent window
    const int waitMs = static_cast<int>(wait.count());
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, waitMs));

    std::optional<PortalOutcome> failed;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            const QDBusError::ErrorType e = reply.error().type();
            // A service the bus could not start is as missing as one it does not know.
            const bool notStarted = reply.error().name().startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn"));
            failed = (e == QDBusError::NoReply || e == QDBusError::Timeout || e == QDBusError::TimedOut)
                         ? PortalOutcome::NoAnswer
                     : (e == QDBusError::ServiceUnknown || e == QDBusError::UnknownInterface ||
                        e == QDBusError::UnknownMethod || e == QDBusError::UnknownObject || notStarted)
                         ? PortalOutcome::Missing
                         : PortalOutcome::Refused;
            loop.quit();
            return;
        }
        // An older service makes up its own path: listen there instead.
        const QString handle = reply.value().path();
        if (!handle.isEmpty() && handle != path) {
            unsubscribe(bus, path, answer);
            path = handle;
            subscribe(bus, path, answer);
        }
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    if (!answer.answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
    answer.loop = nullptr;
    unsubscribe(bus, path, answer);

    if (answer.answered) return {cap::outcomeOfResponse(answer.response), answer.results};
    if (failed) return {*failed, {}};
    if (!failed) {
        // Given up: the service is told to drop the request.
        QDBusMessage close = QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close"));
        bus.send(close);
    }
    return {PortalOutcome::NoAnswer, {}};
}

// The picture in the file the service named, read and then removed. Only a regular
// file written after `asked` is taken (a slack of a second for coarse file times).
PortalScreenshot readShot(const QVariantMap& results, fs::file_time_type asked) {
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) return {PortalOutcome::Unreadable, {}};
    const fs::path file = uri.toLocalFile().toStdString();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {PortalOutcome::Unreadable, {}};
    const fs::file_time_type written = fs::last_write_time(file, ec);
    if (ec || written + std::chrono::seconds(1) < asked) return {PortalOutcome::Unreadable, {}};
    const gs::Result<std::vector<uint8_t>> bytes = gs::readFileBytes(file);
    fs::remove(file, ec);
    if (!bytes) return {PortalOutcome::Unreadable, {}};
    gs::Result<gs::Bitmap> picture = gs::decodePng(std::span(*bytes));
    if (!picture || picture->empty()) return {PortalOutcome::Unreadable, {}};
    picture->setPixelFormat(gs::PixelFormat::pf24bit);
    return {PortalOutcome::Done, std::move(*picture)};
}

PortalColor readColor(const QVariantMap& results) {
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>()) return {PortalOutcome::Unreadable, 0};
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(ddd)")) return {PortalOutcome::Unreadable, 0};
    double r = -1, g = -1, b = -1;
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    const std::optional<gs::TColor> c = cap::colorFromPortal(r, g, b);
    if (!c) return {PortalOutcome::Unreadable, 0};
    return {PortalOutcome::Done, *c};
}

}  // namespace

testing::PortalHooks testing::setPortalHooks(PortalHooks h) { return std::exchange(hooks(), std::move(h)); }

ScreenAccess screenAccess() {
    if (hooks().access) return *hooks().access;
    return cap::screenAccess(QGuiApplication::platformName().toStdString(), qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(),
                             qEnvironmentVariable("XDG_SESSION_TYPE").toStdString());
}

PortalScreenshot portalScreenshot(std::chrono::milliseconds wait) {
    if (hooks().screenshot) return hooks().screenshot();
    letTheScreenSettle();
    const fs::file_time_type asked = fs::file_time_type::clock::now();
    // Not interactive: the desktop takes the whole screen at once, and the area is
    // chosen on that still picture.
    const Answer a = request(kScreenshot, QStringLiteral("Screenshot"),
                             {{QStringLiteral("modal"), true}, {QStringLiteral("interactive"), false}}, wait);
    if (a.outcome != PortalOutcome::Done) return {a.outcome, {}};
    return readShot(a.results, asked);
}

PortalColor portalPickColor(std::chrono::milliseconds wait) {
    if (hooks().pickColor) return hooks().pickColor();
    const Answer a = request(kScreenshot, QStringLiteral("PickColor"), {}, wait);
    if (a.outcome != PortalOutcome::Done) return {a.outcome, 0};
    return readColor(a.results);
}

}  // namespace capture

#include "desktop_portal.moc"
