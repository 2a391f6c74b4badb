#pragma once

#include <memory>

namespace darvela {

struct Context;
class MainWindow;
class DocumentCommands;

// Ties each command of the main window's menu to the window or operation it starts.
class Commands {
public:
    Commands(Context& context, MainWindow& window);
    ~Commands();

private:
    Context& context_;
    MainWindow& window_;
    std::unique_ptr<DocumentCommands> documents_;
};

} // namespace darvela
