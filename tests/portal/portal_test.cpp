// The exchange with the desktop's screenshot service over D-Bus, against a fake service
// on a private session bus (run under dbus-run-session with a bus that starts nothing
// by itself): a picture, a colour, each way a request can fail, and answers that come
// before the reply to the call or after the request was given up.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/capture/desktop_screenshot.h"
#include "core/pictures/png_codec.h"
#include "gui/capture/desktop_portal.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using capture::PortalOutcome;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// A picture whose every pixel tells where it is.
gs::Bitmap pattern(int w, int h) {
    gs::Bitmap b(w, h, gs::PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixelQuad(x, y, {77, uint8_t(y), uint8_t(x), 255});
    return b;
}

// The service as a test wants it: how it answers, and what it was asked.
class FakePortal : public QDBusVirtualObject {
public:
    enum class Mode {
        Picture,       // answers 0 with the file `shot`
        Answer,        // answers `code` with `results`
        Silent,        // replies with the handle and never answers
        LateAnswer,    // as Silent, and answers 0 with `shot` when told to close
        NoInterface,   // the object is there, the Screenshot interface is not
        Error,         // the call fails with the error `error`
    };
    Mode mode = Mode::Picture;
    uint code = 0;
    QVariantMap results;
    QString error;
    fs::path shot;
    bool answerBeforeReply = true;  // the answer leaves before the reply to the call

    std::vector<QString> calls;        // members called
    std::vector<QString> handles;      // the request paths the client was given
    std::vector<QVariantMap> options;  // the options of each call
    std::vector<QString> closed;       // requests the client closed

    explicit FakePortal(QDBusConnection bus) : bus_(bus) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        if (m.interface() == kRequest && m.member() == QLatin1String("Close")) {
            closed.push_back(m.path());
            bus_.send(m.createReply());
            if (mode == Mode::LateAnswer) respond(m.path(), 0, uriOf(shot));
            return true;
        }
        if (m.path() != kObject || m.interface() != kScreenshot || mode == Mode::NoInterface) return false;
        calls.push_back(m.member());
        if (mode == Mode::Error) {
            bus_.send(m.createErrorReply(error, QStringLiteral("as the test wants")));
            return true;
        }
        const QList<QVariant> args = m.arguments();
        if (args.size() != 2) return false;
        const QVariantMap opts = qdbus_cast<QVariantMap>(args[1]);
        options.push_back(opts);
        const QString handle = QString::fromStdString(gs::capture::portalRequestPath(
            m.service().toStdString(), opts.value(QStringLiteral("handle_token")).toString().toStdString()));
        handles.push_back(handle);
        const QDBusMessage reply = m.createReply(QVariant::fromValue(QDBusObjectPath(handle)));
        if (!answerBeforeReply) bus_.send(reply);
        switch (mode) {
            case Mode::Picture: respond(handle, 0, uriOf(shot)); break;
            case Mode::Answer: respond(handle, code, results); break;
            default: break;
        }
        if (answerBeforeReply) bus_.send(reply);
        return true;
    }

    static QVariantMap uriOf(const fs::path& file) {
        return {{QStringLiteral("uri"), QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()}};
    }

private:
    void respond(const QString& handle, uint response, const QVariantMap& values) {
        QDBusMessage signal = QDBusMessage::createSignal(handle, kRequest, QStringLiteral("Response"));
        signal << response << values;
        bus_.send(signal);
    }
    QDBusConnection bus_;
};

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus: run under dbus-run-session";
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake"));
        portal = std::make_unique<FakePortal>(*bus_);
        ASSERT_TRUE(bus_->registerVirtualObject(kObject, portal.get(), QDBusConnection::SubPath));
        ASSERT_TRUE(bus_->registerService(kService));
        portal->shot = tmp / "out.png";
    }
    void TearDown() override {
        bus_->unregisterService(kService);
        bus_->unregisterObject(kObject, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("fake");
        bus_.reset();
    }
    // The service's screenshot file, written now.
    void writeShot(const gs::Bitmap& b) { testsupport::writeFile(portal->shot, gs::encodePng(b)); }
    void leaveBus() { bus_->unregisterService(kService); }

    testsupport::TempDir tmp;
    std::unique_ptr<FakePortal> portal;

private:
    std::unique_ptr<QDBusConnection> bus_;
};

TEST_F(PortalTest, ScreenshotReadAndItsFileRemoved) {
    writeShot(pattern(40, 30));
    const capture::PortalScreenshot s = capture::portalScreenshot(5s);
    ASSERT_EQ(s.outcome, PortalOutcome::Done);
    gs::Bitmap expected = pattern(40, 30);
    expected.setPixelFormat(gs::PixelFormat::pf24bit);
    EXPECT_EQ(s.picture, expected);
    EXPECT_FALSE(fs::exists(portal->shot)) << "the screenshot file is removed once read";
    ASSERT_EQ(portal->calls, std::vector<QString>{"Screenshot"});
    // The answer left before the reply: only a client listening before its call hears it.
    const QVariantMap& o = portal->options[0];
    EXPECT_TRUE(gs::capture::isPortalToken(o.value("handle_token").toString().toStdString()));
    EXPECT_EQ(o.value("interactive"), QVariant(false));
    EXPECT_TRUE(portal->closed.empty());

    // Each request has its own token, so its own answer path.
    writeShot(pattern(5, 5));
    ASSERT_EQ(capture::portalScreenshot(5s).outcome, PortalOutcome::Done);
    ASSERT_EQ(portal->handles.size(), 2u);
    EXPECT_NE(portal->handles[0], portal->handles[1]);
}

TEST_F(PortalTest, AnswerAfterTheReplyIsHeardToo) {
    portal->answerBeforeReply = false;
    writeShot(pattern(8, 8));
    EXPECT_EQ(capture::portalScreenshot(5s).outcome, PortalOutcome::Done);
}

TEST_F(PortalTest, RefusalsAndMissingService) {
    struct Case {
        const char* what;
        FakePortal::Mode mode;
        uint code;
        const char* error;
        PortalOutcome outcome;
    };
    const Case cases[] = {
        {"cancelled (1)", FakePortal::Mode::Answer, 1, "", PortalOutcome::Cancelled},
        {"ended some other way (2)", FakePortal::Mode::Answer, 2, "", PortalOutcome::Refused},
        {"an answer it does not name", FakePortal::Mode::Answer, 9, "", PortalOutcome::Refused},
        {"no Screenshot interface", FakePortal::Mode::NoInterface, 0, "", PortalOutcome::Missing},
        {"the bus could not start it", FakePortal::Mode::Error, 0, "org.freedesktop.DBus.Error.Spawn.ChildExited",
         PortalOutcome::Missing},
        {"access denied", FakePortal::Mode::Error, 0, "org.freedesktop.DBus.Error.AccessDenied", PortalOutcome::Refused},
        {"no such method", FakePortal::Mode::Error, 0, "org.freedesktop.DBus.Error.UnknownMethod", PortalOutcome::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        portal->mode = c.mode;
        portal->code = c.code;
        portal->error = QString::fromLatin1(c.error);
        portal->results = FakePortal::uriOf(portal->shot);
        writeShot(pattern(4, 4));
        const auto started = std::chrono::steady_clock::now();
        const capture::PortalScreenshot s = capture::portalScreenshot(5s);
        EXPECT_EQ(s.outcome, c.outcome);
        EXPECT_TRUE(s.picture.empty()) << "no picture is taken from a refusal";
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "said at once, not after the wait";
    }
    leaveBus();
    EXPECT_EQ(capture::portalScreenshot(5s).outcome, PortalOutcome::Missing) << "no service on the bus";
    EXPECT_EQ(capture::portalPickColor(5s).outcome, PortalOutcome::Missing);
}

// A service that never answers is given up after the wait, and told to close the request.
TEST_F(PortalTest, NoAnswerIsGivenUpAndClosed) {
    portal->mode = FakePortal::Mode::Silent;
    const auto started = std::chrono::steady_clock::now();
    const capture::PortalScreenshot s = capture::portalScreenshot(400ms);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(s.outcome, PortalOutcome::NoAnswer);
    EXPECT_GE(took, 400ms);
    EXPECT_LT(took, 3s);
    ASSERT_EQ(portal->handles.size(), 1u);
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(100ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(portal->closed, portal->handles);
}

// An answer that comes after the request was given up is not taken for the next one.
TEST_F(PortalTest, LateAnswerIsNotTakenForTheNextRequest) {
    portal->mode = FakePortal::Mode::LateAnswer;  // answers with the old file when closed
    writeShot(pattern(10, 10));
    EXPECT_EQ(capture::portalScreenshot(300ms).outcome, PortalOutcome::NoAnswer);
    portal->mode = FakePortal::Mode::Silent;
    EXPECT_EQ(capture::portalScreenshot(300ms).outcome, PortalOutcome::NoAnswer);
    EXPECT_TRUE(fs::exists(portal->shot)) << "the late answer's file was not read";
}

// The file the answer names: only a fresh, readable PNG is taken.
TEST_F(PortalTest, UnreadableScreenshots) {
    struct Case {
        const char* what;
        std::function<QVariantMap()> results;
    };
    const fs::path old = tmp / "old.png", junk = tmp / "junk.png", folder = tmp / "folder.png";
    testsupport::writeFile(old, gs::encodePng(pattern(3, 3)));
    fs::last_write_time(old, fs::last_write_time(old) - std::chrono::hours(1));
    testsupport::writeFile(junk, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    fs::create_directory(folder);
    const Case cases[] = {
        {"no uri", [] { return QVariantMap{}; }},
        {"not a file uri", [] { return QVariantMap{{"uri", "https://example.invalid/a.png"}}; }},
        {"no such file", [&] { return FakePortal::uriOf(tmp / "gone.png"); }},
        {"a file older than the request", [&] { return FakePortal::uriOf(old); }},
        {"not a picture", [&] { return FakePortal::uriOf(junk); }},
        {"a folder", [&] { return FakePortal::uriOf(folder); }},
        {"the uri of another type", [] { return QVariantMap{{"uri", 42}}; }},
    };
    portal->mode = FakePortal::Mode::Answer;
    portal->code = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        portal->results = c.results();
        const capture::PortalScreenshot s = capture::portalScreenshot(5s);
        EXPECT_EQ(s.outcome, PortalOutcome::Unreadable);
        EXPECT_TRUE(s.picture.empty());
    }
    EXPECT_TRUE(fs::exists(old)) << "a file that is not the answer's own is left alone";
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(PortalTest, PickColor) {
    portal->mode = FakePortal::Mode::Answer;
    const auto colorResults = [](double r, double g, double b) {
        QDBusArgument arg;
        arg.beginStructure();
        arg << r << g << b;
        arg.endStructure();
        return QVariantMap{{"color", QVariant::fromValue(arg)}};
    };
    portal->results = colorResults(0.2, 0.4, 0.8);
    const capture::PortalColor c = capture::portalPickColor(5s);
    EXPECT_EQ(c.outcome, PortalOutcome::Done);
    EXPECT_EQ(c.color, gs::RGB(51, 102, 204));
    EXPECT_EQ(portal->calls.back(), "PickColor");

    struct Case {
        const char* what;
        uint code;
        QVariantMap results;
        PortalOutcome outcome;
    };
    const Case cases[] = {
        {"cancelled", 1, {}, PortalOutcome::Cancelled},
        {"refused", 2, {}, PortalOutcome::Refused},
        {"no colour", 0, {}, PortalOutcome::Unreadable},
        {"a colour out of range", 0, colorResults(1.5, 0, 0), PortalOutcome::Unreadable},
        {"a colour of another type", 0, {{"color", QStringLiteral("red")}}, PortalOutcome::Unreadable},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        portal->code = k.code;
        portal->results = k.results;
        EXPECT_EQ(capture::portalPickColor(5s).outcome, k.outcome);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
