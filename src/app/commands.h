#pragma once

namespace darvela {

struct Context;
class MainWindow;

// Ties each command of the main window's menu to the window or operation it starts.
class Commands {
public:
    Commands(Context& context, MainWindow& window);

private:
    Context& context_;
    MainWindow& window_;
};

} // namespace darvela
