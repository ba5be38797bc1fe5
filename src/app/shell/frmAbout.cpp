/*
 * Builds one dialog that serves as both the start-up splash and the about box, and animates the
 * logo's reveal with Timer1. load resets the strips to full height over a hidden logo and starts
 * 10 ms ticks; each tick shows the logo and shrinks every strip by 50 twips until the first falls
 * below 61, then hides them and sets FadeDone. closeSplash reuses the same timer with closing_
 * set, so each tick only stops it, and waitForFadeDone runs events until that flag turns true.
 */
#include "app/shell/frmAbout.h"

#include "app/shell/Module1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// Positions are kept in twips, as the window was laid out.
constexpr int px(int twips) {
    return twipsToPixels(twips);
}

// Strip tops in twips; at full height each strip reaches past the next one's top (120 + 560 = 680
// against 660), so together they cover the logo from 120 down to 3200 twips.
constexpr std::array<int, 6> kStripTops = {120, 660, 1200, 1680, 2160, 2640};
constexpr int kStripHeight = 560;
constexpr int kStripWidth = 2200;
constexpr int kStripStep = 50;
// Worked through: 560 − 9×50 = 110 still shows, 560 − 10×50 = 60 ends the wipe.
constexpr int kLastStripHeight = 61; // below this the wipe is over: after the tenth tick
constexpr int kLogoHeight = 3300;

constexpr const char* kTitle = "Quovara - Juvenile v4.01";

// Our own wording for the publisher's panels.
constexpr std::array<const char*, 5> kPublisherLines = {
    "Quovara - Juvenile self-report assessment",
    "For use by trained testing staff only.",
    "Results are confidential working hypotheses.",
    "Questions: ask your testing supervisor.",
    "Program version 4.01",
};

// A sunken, centred label for the title and each publisher line; plain text keeps angle brackets
// in a line from being read as markup.
QLabel* makePanel(QWidget* parent, const QString& name) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMargin(2);
    panel->setAlignment(Qt::AlignCenter);
    panel->setTextFormat(Qt::PlainText);
    return panel;
}

} // namespace

// A ratio of zero or less means the application's ratio, or 1 when no application exists; e.g.
// size 100×150 at ratio 2 paints a 200×300 pixmap in 100×150 logical coordinates, inset 4 on each
// side.
QPixmap drawLogo(const QSize& size, qreal ratio) {
    if (ratio <= 0)
        ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(4, 4, -4, -4);

    // A shield in the program's blue with a cyan rim, the short name across it.
    QPainterPath shield;
    // A straight top, sides straight down to 55% of the height, then two curves meeting at the
    // bottom centre.
    shield.moveTo(r.left(), r.top());
    shield.lineTo(r.right(), r.top());
    shield.lineTo(r.right(), r.top() + r.height() * 0.55);
    shield.quadTo(r.right(), r.bottom() - r.height() * 0.12, r.center().x(), r.bottom());
    shield.quadTo(r.left(), r.bottom() - r.height() * 0.12, r.left(), r.top() + r.height() * 0.55);
    shield.closeSubpath();
    p.setPen(QPen(kCyan, 4));
    p.setBrush(kBlue);
    p.drawPath(shield);

    QFont big = QApplication::font();
    big.setBold(true);
    big.setPixelSize(int(r.width() / 4.2));
    p.setFont(big);
    p.setPen(kWhite);
    p.drawText(QRectF(r.left(), r.top() + r.height() * 0.18, r.width(), r.height() * 0.3),
               Qt::AlignCenter, QStringLiteral("QVO-J"));

    // Six rising bars: the scales of the report.
    const double barWidth = r.width() / 10;
    const double base = r.top() + r.height() * 0.72;
    p.setPen(Qt::NoPen);
    p.setBrush(kCyan);
    for (int i = 0; i < 6; ++i) {
        // Heights grow from 6% to 23.5% of the height (0.06 + 0.035×5), all standing on the 72%
        // line; the sixth bar ends at 8.3 of the ten bar widths.
        const double h = r.height() * (0.06 + 0.035 * i);
        p.drawRect(QRectF(r.left() + barWidth * (1.5 + i * 1.2), base - h, barWidth * 0.8, h));
    }
    return pixmap;
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));

    auto* logoArea = new QWidget(this);
    logoArea->setObjectName(QStringLiteral("logoArea"));
    logoArea->setFixedSize(px(kStripWidth), px(kLogoHeight));
    imgVRNLogo_ = new QLabel(logoArea);
    imgVRNLogo_->setObjectName(QStringLiteral("imgVRNLogo"));
    imgVRNLogo_->setGeometry(0, 0, px(kStripWidth), px(kLogoHeight));
    imgVRNLogo_->setPixmap(drawLogo(imgVRNLogo_->size()));
    // Created after the logo's label, so the strips stack above it and cover it.
    for (int i = 0; i < 6; ++i) {
        auto* strip = new QFrame(logoArea);
        strip->setObjectName(QStringLiteral("Picture2_%1").arg(i));
        strip->setAutoFillBackground(true); // opaque: it hides the logo beneath it
        strips_[std::size_t(i)] = strip;
    }

    pnlTitle_ = makePanel(this, QStringLiteral("pnlTitle"));
    QFont titleFont = pnlTitle_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    pnlTitle_->setFont(titleFont);
    pnlTitle_->setMinimumHeight(QFontMetrics(titleFont).height() * 2);

    auto* right = new QVBoxLayout;
    right->addWidget(pnlTitle_);
    for (int i = 0; i < 5; ++i) {
        publisherPanels_[std::size_t(i)] = makePanel(this, QStringLiteral("SSPanel%1").arg(i + 1));
        right->addWidget(publisherPanels_[std::size_t(i)]);
    }
    right->addStretch();

    okPanel_ = new HighlightPanel(this);
    okPanel_->setObjectName(QStringLiteral("sspMenuChoice"));
    cmdOK_ = new MenuChoiceButton(QStringLiteral("OK"), okPanel_);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setMinimumWidth(90);
    auto* okLayout = new QHBoxLayout(okPanel_);
    okLayout->setContentsMargins(5, 5, 5, 5);
    okLayout->addWidget(cmdOK_);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(okPanel_);
    right->addLayout(okRow);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    setDefaultChoice(this, cmdOK_);

    auto* top = new QHBoxLayout(this);
    top->addWidget(logoArea, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(right, 1);

    timer1_.setObjectName(QStringLiteral("Timer1"));
    connect(&timer1_, &QTimer::timeout, this, &frmAbout::Timer1Tick);
}

void frmAbout::load() {
    // Cleared here so an about box opened after the splash has closed animates again instead of
    // stopping at its first tick.
    closing_ = false;
    if (splash_) {
        okPanel_->hide();
        setWindowTitle(QStringLiteral("Initializing..."));
    } else {
        okPanel_->show();
        setWindowTitle(QStringLiteral("About QVO-J"));
    }
    pnlTitle_->setText(QString::fromLatin1(kTitle));
    for (std::size_t i = 0; i < publisherPanels_.size(); ++i)
        publisherPanels_[i]->setText(QString::fromLatin1(kPublisherLines[i]));
    okPanel_->setColour(kCyan);

    // The logo stays hidden until the first tick, by when the full-height strips already cover it.
    imgVRNLogo_->hide();
    for (int i = 0; i < 6; ++i) {
        stripHeights_[std::size_t(i)] = kStripHeight;
        placeStrip(i);
        strips_[std::size_t(i)]->show();
    }
    adjustSize();
    setFixedSize(sizeHint());
    CenterForm(this);
    timer1_.setInterval(10);
    timer1_.start();
}

void frmAbout::placeStrip(int i) {
    const auto n = std::size_t(i);
    // Heights are twips divided straight into pixels; the max keeps a height from going negative
    // if ticks go on past the end.
    strips_[n]->setGeometry(0, px(kStripTops[n]), px(kStripWidth),
                            std::max(0, stripHeights_[n]) / kTwipsPerPixel);
}

void frmAbout::Timer1Tick() {
    // Closing ticks move no strip: they only stop the timer and raise FadeDone for closeSplash.
    if (closing_) {
        timer1_.stop();
        fadeDone_ = true;
        return;
    }
    imgVRNLogo_->show();
    for (int i = 0; i < 6; ++i) {
        stripHeights_[std::size_t(i)] -= kStripStep;
        placeStrip(i);
    }
    if (stripHeights_[0] < kLastStripHeight) {
        for (QFrame* strip : strips_)
            strip->hide();
        timer1_.stop();
        fadeDone_ = true;
    }
}

void frmAbout::showSplash() {
    splash_ = true;
    load();
    show();
}

// WaitForMoreEvents blocks until an event arrives, so the loop sleeps between timer ticks rather
// than spinning.
void frmAbout::waitForFadeDone() {
    while (!fadeDone_)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void frmAbout::closeSplash() {
    closing_ = true;
    timer1_.setInterval(closingInterval_);
    // Each round arms the timer and waits for its single tick, so with the default 1000 ms
    // interval the splash stays about two seconds longer.
    for (int tick = 0; tick < 2; ++tick) {
        timer1_.start();
        fadeDone_ = false;
        waitForFadeDone();
    }
    hide();
}

void frmAbout::showAbout() {
    splash_ = false;
    load();
    // Modal until OK; the timer is stopped afterwards in case the wipe had not finished.
    exec();
    timer1_.stop();
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
    // The box names no cancel choice, so Esc does nothing; Enter is OK's, through its shortcut.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmAbout::closeEvent(QCloseEvent* e) {
    // The splash goes when start-up says so, not before.
    if (splash_ && !closing_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace qvoj
