#include "app/document_commands.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/main_window.h"
#include "costing/points_of_sale.h"
#include "documents/excel.h"
#include "documents/menu_print.h"
#include "documents/menus_over_period.h"
#include "documents/price_list.h"
#include "documents/ui/menus_over_period_window.h"
#include "platform/error.h"

namespace darvela {

namespace {

// The report of menus over a period drives the menu window through this. Until the menu
// window is tied in, the report works on the run's menus and cannot load saved ones.
class MenuWindowLink : public documents::MenuWindowDriver {
public:
    explicit MenuWindowLink(Context& ctx) : ctx_(ctx) {}
    bool confirmDiscard() override { return true; }
    void ensureOpen() override {}
    QString choosePointOfSale(int position) override {
        const auto points = costing::Load_Real_List(ctx_);
        return position >= 0 && position < int(points.size()) ? points[size_t(position)].name
                                                              : QString();
    }
    void setDate(const QDate&) override {}
    MenuModel& model() override { return ctx_.model; }
    void readMenuFromBase(const QDate&, qint64, const QString&, int) override {
        throw Error(errc::Generic, QStringLiteral("Окно меню не подключено"));
    }
    void Generate_Tree_Menu() override {}

private:
    Context& ctx_;
};

} // namespace

DocumentCommands::DocumentCommands(Context& context, MainWindow& window, Excel& excel)
    : context_(context), window_(window), excel_(excel),
      printer_(std::make_unique<documents::MenuPrinter>(context, excel)),
      menuWindow_(std::make_unique<MenuWindowLink>(context)) {
    window_.onCommand(QStringLiteral("Prod_Svod"), [this] {
        guarded(context_.prompts, QStringLiteral("mPRods"),
                QStringLiteral("Show_All_Prod_White_Price"),
                [this] { documents::Show_All_Prod_White_Price(context_, excel_); });
    });
    window_.onCommand(QStringLiteral("menu_svod"), [this] {
        guarded(context_.prompts, QStringLiteral("fSvodMenu"), QStringLiteral("Form_Load"), [this] {
            window_.openChild(QStringLiteral("fSvodMenu"), [this] {
                return new documents::MenusOverPeriodWindow(context_, *menuWindow_, *printer_);
            });
        });
    });
}

DocumentCommands::~DocumentCommands() = default;

} // namespace darvela
