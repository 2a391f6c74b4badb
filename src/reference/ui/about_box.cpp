/*
 * Builds the about box and scrolls its credits through the gap between two opaque panels. The
 * constructor lays everything out and starts a timer; each tick moves the credits panel up by a
 * small step and sends it back below once it has passed the gap. The position is kept in twips and
 * converted to pixels only for placing, and the same constants set both the layout and the length
 * of the cycle.
 */
#include "reference/ui/about_box.h"

#include "core/guard.h"
#include "core/ui/icons.h"
#include "core/ui/window_placement.h"
#include "reference/about_text.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace darvela::reference {

namespace {

// Places in twips, as the box was drawn.
constexpr int UpperBottom = 1200;
constexpr int LowerTop = 2640;
constexpr int CreditsHeight = 2535;
// Must divide the whole way exactly, because tick() tests for equality. The top edge runs from
// 2640 to 1200 - 2535 = -1335, that is 3975 twips or 795 steps; a step that missed -1335 would let
// the text rise for good.
constexpr int Step = 5;
// The box was drawn for a timer that fired at most every 15 or 16 ms, whatever its interval
// said: 5 twips a tick then make about 20 pixels a second, slow enough to read.
constexpr int TickMs = 16;

int px(int twips) {
    return twips / TwipsPerPixel;
}

// The filled background matters: it is what lets the upper and lower panels hide the credits
// passing behind them.
QWidget* panel(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

} // namespace

AboutBox::AboutBox(const Guard& guard, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout2"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(icons::icon(icons::Picture::Program));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Closing destroys the box, so it has to be created with new, and pointers to it must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(px(5715), px(4065));

    // The credits lie behind the panels; only the gap between them shows the text.
    lblText_ = panel(this, QStringLiteral("lblText"), 240, LowerTop, 5175, CreditsHeight);
    auto* lblMain = new QLabel(creditsText(), lblText_);
    lblMain->setObjectName(QStringLiteral("lblMain"));
    lblMain->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMain->setWordWrap(true);
    // The credits fit the panel, whose height sets the cycle of the text.
    QFont small = lblMain->font();
    // Tries the font in half-point steps until the wrapped text fits the panel; sizes of 6 points
    // and below are not tried. A font set in pixels reports a point size of -1, so the loop is
    // skipped and the font stays as it is.
    while (small.pointSizeF() > 6) {
        lblMain->setFont(small);
        if (lblMain->heightForWidth(px(5175)) <= px(CreditsHeight))
            break;
        small.setPointSizeF(small.pointSizeF() - 0.5);
    }
    lblMain->setGeometry(0, 0, px(5175), px(CreditsHeight));

    // Created after the credits panel, as the lower panel is, because Qt stacks later siblings on
    // top. Creating them earlier would let the text run over them.
    QWidget* lblTop = panel(this, QStringLiteral("lblTop"), 120, 0, 5655, UpperBottom);
    auto* icon = new QLabel(lblTop);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(windowIcon().pixmap(px(495), px(465)));
    icon->setGeometry(px(120), px(240), px(495), px(465));
    const ProgramVersion v = programVersion();
    auto* lblVersion = new QLabel(versionLine(v.major, v.minor, v.revision), lblTop);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->move(px(930), px(360));
    lblVersion->adjustSize();
    auto* lblSbor = new QLabel(buildLine(v.progCode), lblTop);
    lblSbor->setObjectName(QStringLiteral("lblSbor"));
    // A long version line pushes the build line to the right, leaving a gap of about 12 pixels,
    // instead of being overlapped by it.
    lblSbor->move(std::max(px(2280), lblVersion->geometry().right() + 12), px(360));
    lblSbor->adjustSize();
    auto* line1 = new QFrame(lblTop);
    line1->setFrameShape(QFrame::HLine);
    line1->setGeometry(0, px(UpperBottom) - 2, px(5655), 2);

    QWidget* lblBottom = panel(this, QStringLiteral("lblBottom"), 0, LowerTop, 5775, 1455);
    auto* line2 = new QFrame(lblBottom);
    line2->setFrameShape(QFrame::HLine);
    line2->setGeometry(0, 0, px(5775), 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), lblBottom);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    // The button's place is given for the whole box; subtracting the panel's top makes it relative
    // to the panel, 3000 - 2640 = 360 twips down.
    ok->setGeometry(px(4320), px(3000 - LowerTop), px(1185), px(345));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(this, &QDialog::rejected, this, &QDialog::close); // Esc

    // The same place at which the credits panel was created, so the first tick goes on from there
    // without a jump.
    topTwips_ = LowerTop;
    timText_ = new QTimer(this);
    timText_->setObjectName(QStringLiteral("timText"));
    timText_->setInterval(TickMs);
    guard.connect(timText_, &QTimer::timeout, this, "timText_Timer", &AboutBox::tick);
    timText_->start();
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not on the main window.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

int AboutBox::creditsTop() const {
    return topTwips_;
}

void AboutBox::tick() {
    // The text's bottom edge has reached the upper panel and nothing of it is visible, so the jump
    // back cannot be seen.
    if (topTwips_ + CreditsHeight == UpperBottom)
        topTwips_ = LowerTop;
    topTwips_ -= Step;
    // A step is less than a pixel, so some ticks leave the panel where it is. Counting in pixels
    // instead would lose the step to rounding.
    lblText_->move(lblText_->x(), px(topTwips_));
}

} // namespace darvela::reference
