#pragma once

#include <memory>

namespace darvela {

namespace spreadsheet {
class Office;
}
struct Context;
class Excel;
class MainWindow;
class DocumentCommands;

// Ties each command of the main window's menu to the window or operation it starts.
class Commands {
public:
    Commands(Context& context, MainWindow& window);
    ~Commands();

    // oExcel: the one office of the run, through which every export writes.
    Excel& excel() { return *excel_; }

private:
    Context& context_;
    MainWindow& window_;
    std::unique_ptr<spreadsheet::Office> office_;
    std::unique_ptr<Excel> excel_;
    std::unique_ptr<DocumentCommands> documents_;
};

} // namespace darvela
