#include "gui/app/page_window.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

TPageWindow::TPageWindow(QWidget* owner) : vcl::TForm(owner) {
    setObjectName(QStringLiteral("PageWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    CloseOnEscape = true;

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);  // web links go to the desktop's browser, where there is one
    auto* where = new QLabel(QStringLiteral("Page:"), this);
    PathEdit = new QLineEdit(this);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setReadOnly(true);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    // The page's title follows the page shown, also when a link is followed.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Glyphsmith") : title);
        // A link's address is relative to the page it was on.
        const QUrl page = QUrl::fromLocalFile(PathEdit->text()).resolved(url);
        PathEdit->setText(page.isLocalFile() ? page.toLocalFile() : page.toString());
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(where);
    bottom->addWidget(PathEdit, 1);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addLayout(bottom);

    // Room for a line of about 80 characters of the window's font.
    const QFontMetrics fm = fontMetrics();
    resize(84 * fm.averageCharWidth(), 36 * fm.lineSpacing());
}

void TPageWindow::showPage(const std::string& path) {
    const QString file = QString::fromStdString(path);
    PathEdit->setText(file);
    if (!QFileInfo(file).isFile()) {
        Browser->setPlainText(QStringLiteral("This page is not installed; it belongs at\n") + file);
        setWindowTitle(QStringLiteral("Glyphsmith"));
        return;
    }
    Browser->setSource(QUrl::fromLocalFile(file));
}

}  // namespace app
