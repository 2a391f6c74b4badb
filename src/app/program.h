#pragma once

#include <QStringList>
#include <memory>
#include <optional>

namespace darvela {

class MainWindow;

// The objects that live for the run, made in the order the program needs them: prompts, the
// settings file, the context, start-up, then the main window with its commands.
class Program {
public:
    Program();
    ~Program();

    // Starts up on the command line's arguments and shows the ready main window. Nothing when
    // the program is to run on; otherwise the exit code with which it ends.
    std::optional<int> start(const QStringList& arguments);

    MainWindow& window();

private:
    struct Objects;
    std::unique_ptr<Objects> objects_;
};

} // namespace darvela
