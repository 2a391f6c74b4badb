/*
 * Builds a page of controls from the stored settings and writes each change back as it is made,
 * with no separate step to apply them. Texts are stored from their change signals, the two number
 * boxes through a SettingNumberBox each, and the option boxes through clicked, which also adjusts
 * whatever depends on them. activate reads the option boxes again and sends a changed one through
 * the same clicked, so a state from the settings has the effects of one set by the user. The map
 * boxes_, keyed by control name, joins the option table, the layout and the rules between boxes.
 */
#include "reference/ui/settings_window.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "core/helpers.h"
#include "core/ui/number_box.h"
#include "costing/price_rule.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "reference/options.h"
#include "reference/prices.h"
#include "reference/ui/setting_number_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace darvela::reference {

namespace {

// Names of controls from optionBoxes(), in display order: the position in a list is the row in the
// grid. A name missing from that table would give a null box in the layout and the tab order.
const QStringList LeftColumn = {
    "bShowRUB",       "bShowHSMenu",        "bShowECOnly",        "bShowFullHS", "bShowDopBB",
    "bShowGroupMenu", "bShowSumInTemplate", "bShowNumCardInMenu", "bBoldInDay",  "bSorDateMenu"};
const QStringList RightColumn = {
    "bShowPriceMenu",   "bOutInMenu",           "bShowProdsInMenu",
    "bShowWeekDayName", "bShowSumECInTemplate", "bHideNameMenuInTemplate",
    "bAddStr",          "bHideNullProds"};

// The width is measured in the box's own font, so eight characters fit whatever the font size.
QLineEdit* numberBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    takeNumbers(e, NumberValidator::Kind::Plain);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 16);
    return e;
}

// The stored numbers differ from Qt's own order, where 1 is the grayed state and 2 the ticked one,
// so a plain cast would swap them. A number other than 1 or 2 gives a clear box.
Qt::CheckState toState(int v) {
    return v == 2 ? Qt::PartiallyChecked : v == 1 ? Qt::Checked : Qt::Unchecked;
}

// The inverse of toState: a grayed box gives 2, and toState(2) is grayed again.
int stateNumber(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

} // namespace

// The order matters here: controls get their first values before their change signals are
// connected, the page takes its layout before the tab order is set, and activate comes once every
// control it touches exists.
SettingsWindow::SettingsWindow(Context& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    const Guard guard(ctx_.prompts, QStringLiteral("frmFeat"));
    setObjectName(QStringLiteral("frmFeat"));
    setWindowTitle(QStringLiteral("Настройки"));
    bLoading_ = true;

    // The box means the opposite of its setting: ticking it stores "False", clearing it stores
    // "True".
    chkBrutto_ = new QCheckBox(
        QStringLiteral("Использовать вместо сохранности массу &брутто в базе продуктов"), this);
    chkBrutto_->setObjectName(QStringLiteral("chkBrutto"));
    guard.connect(chkBrutto_, &QCheckBox::clicked, this, "chkBrutto_Click", [this] {
        ctx_.settings.Save_Reg(Settings::Calc, QStringLiteral("boolProcUseInBase"),
                               chkBrutto_->isChecked() ? QStringLiteral("False")
                                                       : QStringLiteral("True"));
    });

    auto* frame = new QGroupBox(QStringLiteral("Шаблон калькуляции"), this);
    frame->setObjectName(QStringLiteral("fraTemplate"));
    auto* frameLayout = new QVBoxLayout(frame);
    for (const CaptionSetting& c : captionSettings()) {
        auto* label = new QLabel(QString::fromUtf8(c.label), frame);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(c.key));
        auto* edit = new QPlainTextEdit(frame);
        edit->setObjectName(QString::fromLatin1(c.key));
        // Without this, Tab would type a tab character into the caption and the tab order would
        // stop here.
        edit->setTabChangesFocus(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() + 12);
        // Set before the connection below, so filling the box does not write the fallback into the
        // settings.
        edit->setPlainText(ctx_.settings.Get_Reg(Settings::Calc, QString::fromLatin1(c.key),
                                                 QString::fromUtf8(c.fallback)));
        label->setBuddy(edit);
        const QString key = QString::fromLatin1(c.key);
        guard.connect(edit, &QPlainTextEdit::textChanged, this, "SaveParam", [this, edit, key] {
            if (!bLoading_)
                ctx_.settings.Save_Reg(Settings::Calc, key, edit->toPlainText());
        });
        frameLayout->addWidget(label);
        frameLayout->addWidget(edit);
    }

    auto* lblNac = new QLabel(QStringLiteral("Общая на&ценка"), this);
    lblNac->setObjectName(QStringLiteral("lblGlobalNac"));
    GlobalNac_ = numberBox(QStringLiteral("GlobalNac"), this);
    lblNac->setBuddy(GlobalNac_);
    // The text goes in before the SettingNumberBox starts to listen, so showing the current markup
    // does not store it.
    GlobalNac_->setText(
        numbers::format(costing::Get_Global_Nac(ctx_.settings), QStringLiteral("0.00")));
    auto* upDown = new QWidget(this);
    upDown->setObjectName(QStringLiteral("UpDown1"));
    auto* up = new QToolButton(upDown);
    up->setObjectName(QStringLiteral("UpDown1Up"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(upDown);
    down->setObjectName(QStringLiteral("UpDown1Down"));
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setAutoRepeat(true);
        b->setFixedSize(18, 11);
        // An arrow that took the focus would make the markup box lose it, and its leaving checks
        // would run in the middle of a step.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* upDownLayout = new QVBoxLayout(upDown);
    upDownLayout->setContentsMargins(0, 0, 0, 0);
    upDownLayout->setSpacing(0);
    upDownLayout->addWidget(up);
    upDownLayout->addWidget(down);
    guard.connect(up, &QToolButton::clicked, this, "UpDown1_Change", [this] { stepMarkup(1); });
    guard.connect(down, &QToolButton::clicked, this, "UpDown1_Change", [this] { stepMarkup(-1); });
    // With false as the last argument, a refused markup is replaced by the stored one when the box
    // is left. The VAT box below passes true: it keeps the refused text and takes the focus back.
    markup_ = new SettingNumberBox(
        ctx_, guard, priceSettings::GlobalNac, GlobalNac_,
        [this] {
            return numbers::format(costing::Get_Global_Nac(ctx_.settings), QStringLiteral("0.00"));
        },
        false);

    auto* chkReCalc = new QCheckBox(QStringLiteral("Пересчитывать стоимость на"), this);
    chkReCalc->setToolTip(QStringLiteral("Пересчитывать стоимость за 1 ед. в калькуляции из "
                                         "базовых единиц"));
    cEDI_ = new QComboBox(this);
    cEDI_->setObjectName(QStringLiteral("cEDI"));
    // The list stays empty and disabled until chkReCalc is on; clicked then enables and fills it.
    cEDI_->setEnabled(false);
    guard.connect(cEDI_, &QComboBox::activated, this, "cEDI_Click", &SettingsWindow::unitChosen);

    auto* lblOrg = new QLabel(QStringLiteral("Название организации"), this);
    lblOrg->setObjectName(QStringLiteral("lblOrgName"));
    auto* tOrgName =
        new QLineEdit(ctx_.settings.Get_Reg(Settings::User, QStringLiteral("Name_Org"), {}), this);
    tOrgName->setObjectName(QStringLiteral("tOrgName"));
    lblOrg->setBuddy(tOrgName);
    auto* lblPop = new QLabel(QStringLiteral("Название предприятия"), this);
    lblPop->setObjectName(QStringLiteral("lblName_Pop"));
    auto* txtName_Pop =
        new QLineEdit(ctx_.settings.Get_Reg(Settings::User, QStringLiteral("Name_Pop"), {}), this);
    txtName_Pop->setObjectName(QStringLiteral("txtName_Pop"));
    lblPop->setBuddy(txtName_Pop);
    guard.connect(tOrgName, &QLineEdit::textChanged, this, "tOrgName_Change",
                  [this](const QString& t) {
                      ctx_.settings.Save_Reg(Settings::User, QStringLiteral("Name_Org"), t);
                  });
    guard.connect(txtName_Pop, &QLineEdit::textChanged, this, "txtName_Pop_Change",
                  [this](const QString& t) {
                      ctx_.settings.Save_Reg(Settings::User, QStringLiteral("Name_Pop"), t);
                  });

    auto* cNDS = new QCheckBox(QStringLiteral("Учитывать НДС в калькуляции"), this);
    cNDS->setToolTip(QStringLiteral("Добавлять величину НДС после калькуляции стоимости"));
    dNDS_ = numberBox(QStringLiteral("dNDS"), this);
    // Shows the stored rate as formatted by formatNumber, or as it stands when that gives no
    // result. The same function serves the first display and every later return to the stored
    // value.
    auto rate = [this] {
        const QString r = ctx_.settings.priced(priceSettings::dNDS);
        return formatNumber(r).value_or(r);
    };
    dNDS_->setText(rate());
    vat_ = new SettingNumberBox(ctx_, guard, priceSettings::dNDS, dNDS_, rate, true);
    lblNDS_ = new QLabel(QStringLiteral("%"), this);
    lblNDS_->setObjectName(QStringLiteral("lblNDS"));

    // Two of the boxes already exist, because they have tooltips and places of their own in the
    // layout; the others are made here from the table. All are named and registered alike, so
    // later code finds them by name.
    for (const OptionBox& o : optionBoxes()) {
        QCheckBox* b = o.control == QLatin1String("chkReCalc") ? chkReCalc
                       : o.control == QLatin1String("cNDS")
                           ? cNDS
                           : new QCheckBox(QString::fromUtf8(o.caption), this);
        b->setObjectName(QString::fromLatin1(o.control));
        boxes_.insert(b->objectName(), b);
        // In Qt's cycle a click on a grayed box ticks it. The third state is then switched off, so
        // further clicks alternate between ticked and clear. This comes before clicked(b), which
        // stores the new state.
        guard.connect(b, &QCheckBox::clicked, this, "SaveParam", [this, b] {
            if (b->isTristate() && b->checkState() != Qt::PartiallyChecked)
                b->setTristate(false); // a grayed box came from the settings only
            clicked(b);
        });
    }

    auto* markupRow = new QHBoxLayout;
    markupRow->addWidget(lblNac);
    markupRow->addWidget(GlobalNac_);
    markupRow->addWidget(upDown);
    markupRow->addWidget(new QLabel(QStringLiteral("%"), this));
    markupRow->addStretch();
    auto* side = new QVBoxLayout;
    side->addLayout(markupRow);
    side->addWidget(markup_->range(), 0, Qt::AlignRight); // under the box, where there is room
    side->addSpacing(8);
    side->addWidget(chkReCalc);
    side->addWidget(cEDI_);
    side->addSpacing(8);
    side->addWidget(lblOrg);
    side->addWidget(tOrgName);
    side->addWidget(lblPop);
    side->addWidget(txtName_Pop);
    side->addStretch();
    auto* upper = new QHBoxLayout;
    upper->addWidget(frame, 3);
    upper->addLayout(side, 2);
    auto* vatRow = new QHBoxLayout;
    vatRow->addWidget(cNDS);
    vatRow->addWidget(dNDS_);
    vatRow->addWidget(lblNDS_);
    vatRow->addWidget(vat_->range());
    vatRow->addStretch();
    auto* options = new QGridLayout;
    for (int i = 0; i < LeftColumn.size(); ++i)
        options->addWidget(boxes_.value(LeftColumn[i]), i, 0);
    for (int i = 0; i < RightColumn.size(); ++i)
        options->addWidget(boxes_.value(RightColumn[i]), i, 1);
    // The page scrolls where the work area is smaller than the window (a large scale).
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageFeat"));
    // The controls were created as children of the window. Adding them to a layout that belongs to
    // page makes them children of page, so they scroll with it.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkBrutto_);
    layout->addLayout(upper);
    layout->addLayout(vatRow);
    layout->addLayout(options);

    bLoading_ = false;
    // Ticked unless the setting is exactly "True"; a ticked box stores "False" at once.
    if (ctx_.settings.Get_Reg(Settings::Calc, QStringLiteral("boolProcUseInBase"),
                              QStringLiteral("True")) != QLatin1String("True")) {
        // setChecked does not emit the clicked signal, so the handler above does not run and the
        // value is stored separately. For example, a setting of "true" differs from "True", so the
        // box is ticked and the setting becomes "False".
        chkBrutto_->setChecked(true);
        ctx_.settings.Save_Reg(Settings::Calc, QStringLiteral("boolProcUseInBase"),
                               QStringLiteral("False"));
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrFeat"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes round the controls only
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Tab follows the page as it reads: down the left of the upper part, then its right side,
    // then the VAT row and the two columns of options, each from the top.
    QList<QWidget*> order{chkBrutto_};
    // The caption boxes were kept in no member, so they are found by object name, which is their
    // setting key.
    for (const CaptionSetting& c : captionSettings())
        order << frame->findChild<QWidget*>(QString::fromLatin1(c.key));
    order << GlobalNac_ << chkReCalc << cEDI_ << tOrgName << txtName_Pop << cNDS << dNDS_;
    for (const QStringList* column : {&LeftColumn, &RightColumn})
        for (const QString& n : *column)
            order << boxes_.value(n);
    // Each call places one control after the one before it, so the pairs must run from first to
    // last for the chain to hold.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The behaviour of cNDS uses the rate box, its label and its range text, and that of chkReCalc
    // uses the unit list, so this call cannot come before they are made.
    activate();
    // The drawn size, or more where the controls need it; never larger, and smaller only
    // when the work area is.
    full_ = page->sizeHint().expandedTo(QSize(8715 / 15, 8415 / 15));
    // The base size is 581 by 561, and each dimension grows separately: a page hint of 620 by 540
    // gives 620 by 561.
    setMaximumSize(full_);
    resize(full_);
}

// Done on showing because the window gets its subwindow frame only after it has been constructed.
// With another parent, or none, the cast fails and the flags stay as they are.
void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A fixed frame: no minimise or maximise button, as the window was drawn.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QSize SettingsWindow::sizeHint() const {
    return full_;
}

// Runs at the end of construction and again whenever the subwindow is activated, so settings
// changed elsewhere in the meantime appear here. Each setting is read at its box's own turn, after
// an earlier box in the table may have stored a change to it.
void SettingsWindow::activate() {
    for (const OptionBox& o : optionBoxes()) {
        QCheckBox* b = boxes_.value(QString::fromLatin1(o.control));
        const auto state = storedState(ctx_.settings.Get_Reg(
            Settings::Calc, QString::fromLatin1(o.key), QString::fromLatin1(o.fallback)));
        const bool isVat = b->objectName() == QLatin1String("cNDS");
        // An empty result leaves the box as it is, and an equal state is skipped, so returning to
        // the window does not repeat the messages and refills of unchanged boxes. With "2" stored
        // and a clear box, the box turns grayed and clicked(b) follows.
        if (state && toState(*state) != b->checkState()) {
            const QSignalBlocker block(b);
            b->setTristate(*state == 2);
            b->setCheckState(toState(*state));
            // The VAT box is left out here because it gets its call below in any case; otherwise a
            // change would run it twice.
            if (!isVat)
                clicked(b);
        }
        // The VAT box runs its behaviour every time, so the rate box follows it.
        if (isVat)
            clicked(b);
    }
}

// Finds the setting key through the control name, and writes "0", "1" or "2". A box whose name is
// not in the table stores nothing.
void SettingsWindow::store(QCheckBox* box) {
    for (const OptionBox& o : optionBoxes())
        if (box->objectName() == QLatin1String(o.control))
            ctx_.settings.Save_Reg(Settings::Calc, QString::fromLatin1(o.key),
                                   QString::number(stateNumber(box)));
}

// The single path for a click by the user and for a state taken over by activate. Composition
// boxes turn off at once, since their rule has to clear other boxes before they are stored.
void SettingsWindow::clicked(QCheckBox* box) {
    const QString name = box->objectName();
    if (CompositionModes.contains(name)) {
        compositionClicked(box);
        return;
    }
    store(box);
    if (name == QLatin1String("cNDS")) {
        // A grayed box counts as on, here and for chkReCalc below.
        const bool on = box->checkState() != Qt::Unchecked;
        dNDS_->setEnabled(on);
        lblNDS_->setEnabled(on);
        vat_->range()->setEnabled(on);
    } else if (name == QLatin1String("chkReCalc")) {
        const bool on = box->checkState() != Qt::Unchecked;
        // Switching off only disables the list; the stored unit code is kept and is selected again
        // at the next tick.
        cEDI_->setEnabled(on);
        if (on) {
            // Read before Show_EDI, which selects the unit by this value.
            remembered_ = ctx_.settings.Get_Reg(Settings::Calc, QStringLiteral("lCodeReCalc"),
                                                QStringLiteral("0"));
            Show_EDI(true);
        }
    }
}

// Keeps boxes that exclude each other from being on together. Clearing a box cannot cause a
// conflict, so it is simply stored.
void SettingsWindow::compositionClicked(QCheckBox* box) {
    if (box->isChecked()) {
        const ModeRule rule = compositionRule(box->objectName());
        bool other = false;
        // Looks through all the excluded boxes first, so there is one message however many are
        // ticked, and none when all are clear. The names in the rule must be in boxes_, because
        // the result is used without a null check.
        for (const QString& n : rule.untick)
            other = other || boxes_.value(n)->isChecked();
        if (other) {
            ctx_.prompts.message(rule.message, Prompts::Icon::Warning, QStringLiteral("Дарвела"));
            for (const QString& n : rule.untick) {
                QCheckBox* b = boxes_.value(n);
                const QSignalBlocker block(b);
                b->setChecked(false);
                // Stored directly, because a change made by setChecked does not reach the click
                // handler.
                store(b);
            }
        }
    }
    // The ticked box is stored last, after the boxes it excludes have been stored as clear.
    store(box);
}

// Fills the list again from the price table. The rows follow the order of units(), which
// unitChosen relies on when it turns a row into a unit.
void SettingsWindow::Show_EDI(bool selectRemembered) {
    guarded(ctx_.prompts, QStringLiteral("frmFeat"), QStringLiteral("Show_EDI"), [&] {
        const auto units = PriceTable(ctx_).units();
        const QSignalBlocker block(cEDI_);
        cEDI_->clear();
        for (const Unit& u : units) {
            cEDI_->addItem(u.name.isEmpty() ? QStringLiteral("(без обозначения)") : u.name, u.id);
            if (selectRemembered && remembered_.toInt() == u.id && !remembered_.isEmpty())
                cEDI_->setCurrentIndex(cEDI_->count() - 1);
        }
        // Qt makes the first item added to an empty list current by itself, so a missing unit has
        // to be cleared explicitly. With units 3 and 5 and "7" remembered, row 0 would be current
        // after the loop; findData gives -1 and the list shows no choice.
        if (!selectRemembered || cEDI_->findData(remembered_.toInt()) < 0)
            cEDI_->setCurrentIndex(-1);
    });
}

// The units are read afresh and the row is looked up in them, so the row number is meaningful only
// while the list and the table have the same length.
void SettingsWindow::unitChosen(int index) {
    if (bLoading_ || index < 0)
        return;
    guarded(ctx_.prompts, QStringLiteral("frmFeat"), QStringLiteral("cEDI_Click"), [&] {
        const auto units = PriceTable(ctx_).units();
        if (units.empty())
            return;
        // With 12 units in the table and 11 rows in the list, the message ends in "12-11", the
        // list is filled again and nothing is stored; the user has to choose once more.
        if (int(units.size()) != cEDI_->count()) {
            Show_Err(ctx_.prompts,
                     QStringLiteral("База ед. измерений была модифицирована!\nПовторите "
                                    "действие\n%1-%2")
                         .arg(units.size())
                         .arg(cEDI_->count()),
                     QString(), QString(), 0);
            Show_EDI(true);
            return;
        }
        // The id is stored, not the row, because Show_EDI looks the unit up by id.
        ctx_.settings.Save_Reg(Settings::Calc, QStringLiteral("lCodeReCalc"),
                               QString::number(units[size_t(index)].id));
    });
}

// Moves the markup by one whole number within 0 to 10000: from 12 up gives 13, from 0 down stays
// at 0, and from 10000 up stays at 10000. Text that is no number counts as 0, so a step up from it
// gives 1.
void SettingsWindow::stepMarkup(int delta) {
    const double now = numbers::parseOr0(GlobalNac_->text());
    int whole = 0;
    try {
        // A number that cannot be converted throws and leaves whole at 0, so the step starts from
        // there.
        whole = numbers::toInt32(now);
    } catch (const Error&) {
    }
    whole = std::clamp(whole + delta, 0, 10000);
    // The focus comes before the new text: on gaining it, the SettingNumberBox notes the value in
    // the file, and setText then stores the stepped one. In the reverse order, Escape would bring
    // back the stepped value rather than the one before it.
    GlobalNac_->setFocus(Qt::OtherFocusReason);
    GlobalNac_->setText(QString::number(whole));
    GlobalNac_->selectAll();
}

// The number boxes are child widgets, destroyed by the QWidget base after this class's own members
// are gone. A focus leaving one of them at that point would run a filter that uses the window
// again, so the filters are removed first.
SettingsWindow::~SettingsWindow() {
    markup_->detach();
    vat_->detach();
}

} // namespace darvela::reference
