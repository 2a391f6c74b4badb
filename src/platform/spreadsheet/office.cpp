#include "platform/spreadsheet/office.h"

#include "platform/spreadsheet/book_p.h"
#include "platform/spreadsheet/uno_p.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>

namespace darvela::spreadsheet {

namespace {

bool processAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // A process that has ended but is not yet reaped counts as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        if (close > 0 && close + 2 < line.size() && line[close + 2] == 'Z')
            return false;
    }
    return true;
}

Error cannotStart(const QString& detail) {
    QString text = QStringLiteral("Не удалось запустить LibreOffice Calc.");
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return Error(errc::CannotStart, text);
}

css::beans::PropertyValue property(const char* name, const css::uno::Any& value) {
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

QString defaultProfile() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Тарвенд/office");
}

// The first settings of a new profile: Russian interface and locale, decimal comma; no
// question about the file format when the user saves a template as .xlt.
void writeProfileDefaults(const QString& profile) {
    const QString path = profile + QStringLiteral("/user/registrymodifications.xcu");
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(profile + QStringLiteral("/user"));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return; // the office then makes its own, in its own language
    auto item = [](const char* path, const char* name, const char* value) {
        return QByteArray("<item oor:path=\"") + path + "\"><prop oor:name=\"" + name +
               "\" oor:op=\"fuse\"><value>" + value + "</value></prop></item>\n";
    };
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                     "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    // The interface language is UILocale; ooLocale alone is reset to the host's language.
    xml += item("/org.openoffice.Office.Linguistic/General", "UILocale", "ru");
    xml += item("/org.openoffice.Setup/L10N", "ooLocale", "ru");
    xml += item("/org.openoffice.Setup/L10N", "ooSetupSystemLocale", "ru-RU");
    xml += item("/org.openoffice.Office.Linguistic/General", "DefaultLocale", "ru-RU");
    xml += item("/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat", "false");
    xml += item("/org.openoffice.Office.Common/Misc", "FirstRun", "false");
    xml += item("/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false");
    xml += "</oor:items>\n";
    f.write(xml);
    f.commit();
}

// Whether a document's window is on screen.
bool documentShown(const Reference<css::frame::XModel>& model) {
    if (!model.is())
        return false;
    auto controller = model->getCurrentController();
    if (!controller.is())
        return false;
    auto frame = controller->getFrame();
    if (!frame.is())
        return false;
    Reference<css::awt::XWindow2> window(frame->getContainerWindow(), css::uno::UNO_QUERY);
    return window.is() && window->isVisible();
}

// Waits while the screen repaints and timers run; the user's input waits too, so that no
// command starts inside the one that waits. Off the program's main thread, a plain sleep.
void pause(int ms) {
    const auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool Connection::alive() const {
    if (pid > 0 && !processAlive(pid))
        return false;
    try {
        return context.is() && context->getServiceManager().is();
    } catch (const css::uno::Exception&) {
        return false;
    }
}

Error goneError() {
    return Error(errc::Gone,
                 QStringLiteral("Сеанс LibreOffice Calc закрыт или прерван, либо книга уже "
                                "закрыта. Повторите команду."));
}

Error refusedError(const QString& detail) {
    QString text = QStringLiteral("LibreOffice Calc не выполнил команду.");
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return Error(errc::Refused, text);
}

struct Office::Impl {
    Options options;
    QString profile;
    QString pipe;
    Reference<css::uno::XComponentContext> local;
    std::shared_ptr<Connection> connection;

    Reference<css::uno::XComponentContext> localContext() {
        if (!local.is()) {
            // The office's own bootstrap files name its type and service libraries; without
            // URE_BOOTSTRAP the UNO runtime would look for them beside our program.
            if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
                qputenv("URE_BOOTSTRAP",
                        "vnd.sun.star.pathname:" DARVELA_OFFICE_PROGRAM_DIR "/fundamentalrc");
            const QString ini = QStringLiteral(DARVELA_OFFICE_PROGRAM_DIR "/unorc");
            try {
                local = cppu::defaultBootstrap_InitialComponentContext(
                    toUno(QUrl::fromLocalFile(ini).toString(QUrl::FullyEncoded)));
            } catch (const css::uno::Exception& e) {
                throw cannotStart(fromUno(e.Message));
            }
        }
        return local;
    }

    // Resolving the pipe blocks for as long as an office that accepts it says nothing: it runs
    // on a thread of its own, which holds what it needs, and is given up at the deadline. The
    // thread then ends when that office does.
    std::shared_ptr<Connection> connect(qint64 pid, const QDeadlineTimer& deadline) {
        auto answer = std::make_shared<std::promise<std::shared_ptr<Connection>>>();
        auto future = answer->get_future();
        std::thread([local = localContext(), url = pipeUrl(), pid, answer] {
            answer->set_value(resolve(local, url, pid));
        }).detach();
        while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (deadline.hasExpired())
                return nullptr;
            pause(10);
        }
        return future.get();
    }

    OUString pipeUrl() const {
        return toUno(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
    }

    static std::shared_ptr<Connection> resolve(const Reference<css::uno::XComponentContext>& local,
                                               const OUString& url, qint64 pid) {
        try {
            auto resolver = css::bridge::UnoUrlResolver::create(local);
            Reference<css::uno::XComponentContext> remote(resolver->resolve(url),
                                                          css::uno::UNO_QUERY_THROW);
            auto c = std::make_shared<Connection>();
            c->context = remote;
            c->desktop = css::frame::Desktop::create(remote);
            c->pid = pid;
            return c;
        } catch (const css::uno::Exception&) {
            // No office on the pipe yet, or one that is still starting, or ending.
            return nullptr;
        }
    }

    qint64 spawn() {
        writeProfileDefaults(profile);
        QStringList args = {
            QStringLiteral("--nodefault"),
            QStringLiteral("--nologo"),
            QStringLiteral("--norestore"),
            QStringLiteral("--nolockcheck"),
            QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
            QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe),
        };
        const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (options.headless.value_or(noDisplay))
            args << QStringLiteral("--headless");
        QProcess process;
        // Without a window manager the office's GTK windows keep the 24 by 26 pixels of their
        // first hints whatever size they are given; its own X11 windows take the size they are
        // given.
        if (!args.contains(QStringLiteral("--headless")) && !windowManagerRuns() &&
            qEnvironmentVariableIsEmpty("SAL_USE_VCLPLUGIN")) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
            process.setProcessEnvironment(env);
        }
        process.setProgram(options.program.isEmpty()
                               ? QStringLiteral(DARVELA_OFFICE_PROGRAM_DIR "/soffice.bin")
                               : options.program);
        process.setArguments(args);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            throw cannotStart(process.errorString());
        return pid;
    }

    void start(int timeoutMs) {
        if (connection && connection->alive())
            return;
        if (connection && connection->pid > 0 && processAlive(connection->pid))
            ::kill(static_cast<pid_t>(connection->pid), SIGKILL); // ours, and it no longer answers
        connection.reset();
        const QDeadlineTimer deadline(timeoutMs < 0 ? options.startTimeoutMs : timeoutMs);
        // An office of ours may still run from an earlier session of the program, showing the
        // user's workbooks: serve from it.
        if (auto c = connect(0, deadline)) {
            connection = c;
            return;
        }
        qint64 pid = spawn();
        int spawns = 1;
        while (!deadline.hasExpired()) {
            if (auto c = connect(pid, deadline)) {
                connection = c;
                return;
            }
            if (!processAlive(pid)) {
                // A new profile can make the first process end and ask for a restart.
                if (spawns == 2)
                    throw cannotStart(QStringLiteral("Процесс офиса завершился при запуске."));
                pid = spawn();
                ++spawns;
            }
            pause(50);
        }
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        throw cannotStart(
            QStringLiteral("Офис не ответил за %1 с.").arg(options.startTimeoutMs / 1000));
    }

    // The workbook of the file that the office has open already, if any.
    std::optional<Workbook> openAlready(const QString& path) {
        auto c = connection;
        const QString wanted = QFileInfo(path).canonicalFilePath();
        return guarded(*c, [&]() -> std::optional<Workbook> {
            auto components = c->desktop->getComponents()->createEnumeration();
            while (components->hasMoreElements()) {
                Reference<css::frame::XModel> model(components->nextElement(), css::uno::UNO_QUERY);
                Reference<css::sheet::XSpreadsheetDocument> doc(model, css::uno::UNO_QUERY);
                if (!doc.is() || model->getURL().isEmpty())
                    continue;
                const QUrl url(fromUno(model->getURL()));
                if (url.isLocalFile() &&
                    QFileInfo(url.toLocalFile()).canonicalFilePath() == wanted) {
                    auto book = std::make_shared<BookHandle>();
                    book->connection = c;
                    book->document = doc;
                    return Workbook(book);
                }
            }
            return std::nullopt;
        });
    }

    Workbook load(const QString& path, bool asTemplate) {
        if (!QFileInfo(path).isFile())
            throw Error(errc::FileNotFound,
                        QStringLiteral("Не найден файл: %1").arg(QDir::toNativeSeparators(path)));
        start(-1);
        // A second window of one file would show it as stored, without the first window's
        // changes, and whichever were saved last would drop the other's.
        if (!asTemplate)
            if (auto open = openAlready(path))
                return *open;
        const OUString url = toUno(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
        const auto props = sequence<css::beans::PropertyValue>({
            property("Hidden", css::uno::Any(true)),
            property("AsTemplate", css::uno::Any(asTemplate)),
            property("MacroExecutionMode",
                     css::uno::Any(css::document::MacroExecMode::NEVER_EXECUTE)),
            property("UpdateDocMode", css::uno::Any(css::document::UpdateDocMode::NO_UPDATE)),
        });
        return open(url, props, asTemplate ? path : QString());
    }

    // templatePath: the template the workbook is to be made from, if any.
    Workbook open(const OUString& url, const css::uno::Sequence<css::beans::PropertyValue>& props,
                  const QString& templatePath = {}) {
        auto c = connection;
        return guarded(*c, [&] {
            auto component = c->desktop->loadComponentFromURL(url, "_blank", 0, props);
            Reference<css::sheet::XSpreadsheetDocument> doc(component, css::uno::UNO_QUERY);
            Reference<css::frame::XModel> model(component, css::uno::UNO_QUERY);
            // An empty or broken template is opened as the file itself, under its own name,
            // and one Save would write a card over it: a template must give a new workbook,
            // which has no file yet.
            const bool damaged =
                !templatePath.isEmpty() && (!doc.is() || !model.is() || !model->getURL().isEmpty());
            if (!doc.is() || damaged) {
                Reference<css::util::XCloseable> closeable(component, css::uno::UNO_QUERY);
                if (closeable.is())
                    closeable->close(true);
                if (damaged)
                    throw Error(errc::DamagedTemplate,
                                QStringLiteral("Шаблон повреждён: %1")
                                    .arg(QDir::toNativeSeparators(templatePath)));
                throw Error(errc::Refused,
                            QStringLiteral("Файл не открылся как книга LibreOffice Calc."));
            }
            if (!templatePath.isEmpty())
                keepTextResults(doc);
            auto book = std::make_shared<BookHandle>();
            book->connection = c;
            book->document = doc;
            return Workbook(book);
        });
    }

    // Closes hidden workbooks; ends the office when nothing of it is on screen, or when forced.
    // The calls run on a thread of their own, so that an office that hangs cannot hold the
    // program: past the time allowed, a process of ours is killed.
    void shutdown(bool force) {
        auto c = connection;
        connection.reset();
        if (!c)
            return;
        auto job = std::async(std::launch::async, [c, force] {
            try {
                auto components = c->desktop->getComponents()->createEnumeration();
                QList<Reference<css::util::XCloseable>> hidden;
                bool shown = false;
                while (components->hasMoreElements()) {
                    Reference<css::frame::XModel> model(components->nextElement(),
                                                        css::uno::UNO_QUERY);
                    Reference<css::util::XCloseable> closeable(model, css::uno::UNO_QUERY);
                    if (!force && documentShown(model))
                        shown = true;
                    else if (closeable.is())
                        hidden << closeable;
                }
                for (auto& closeable : hidden) {
                    try {
                        closeable->close(true);
                    } catch (const css::uno::Exception&) {
                    }
                }
                if (shown)
                    return true;
                c->desktop->terminate();
            } catch (const css::uno::Exception&) {
            }
            return false;
        });
        QElapsedTimer timer;
        timer.start();
        const bool answered = job.wait_for(std::chrono::milliseconds(options.stopTimeoutMs)) ==
                              std::future_status::ready;
        if (answered && job.get())
            return; // the user's workbooks stay on screen
        if (c->pid <= 0)
            return; // not ours to kill; a call left hanging ends with the office
        while (processAlive(c->pid) && timer.elapsed() < options.stopTimeoutMs)
            QThread::msleep(20);
        if (processAlive(c->pid))
            ::kill(static_cast<pid_t>(c->pid), SIGKILL);
        if (!answered)
            job.wait(); // the killed office's bridge lets the hanging call return
    }
};

Office::Office() : Office(Options{}) {}

Office::Office(Options options) : d(std::make_unique<Impl>()) {
    // A call on the pipe of an office that has just died must come back as an error, not end
    // the program by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    d->options = std::move(options);
    d->profile = QDir::cleanPath(
        QFileInfo(d->options.profileFolder.isEmpty() ? defaultProfile() : d->options.profileFolder)
            .absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(d->profile.toUtf8(), QCryptographicHash::Sha1).toHex();
    d->pipe = QStringLiteral("darvela_") + QString::fromLatin1(hash.left(16));
}

Office::~Office() {
    d->shutdown(false);
}

void Office::start(int timeoutMs) {
    d->start(timeoutMs);
}

int Office::startTimeoutMs() const {
    return d->options.startTimeoutMs;
}

bool Office::isRunning() const {
    return d->connection && d->connection->alive();
}

qint64 Office::processId() const {
    return d->connection ? d->connection->pid : 0;
}

QString Office::name() {
    d->start(-1);
    auto c = d->connection;
    return guarded(*c, [&] {
        auto provider = css::configuration::theDefaultProvider::get(c->context);
        const auto args = sequence<css::uno::Any>({css::uno::Any(
            property("nodepath", css::uno::Any(OUString("/org.openoffice.Setup/Product"))))});
        Reference<css::container::XNameAccess> product(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                                  args),
            css::uno::UNO_QUERY_THROW);
        OUString name;
        product->getByName("ooName") >>= name;
        return fromUno(name);
    });
}

Workbook Office::openTemplate(const QString& path) {
    return d->load(path, true);
}

Workbook Office::openForEditing(const QString& path) {
    return d->load(path, false);
}

Workbook Office::newWorkbook() {
    d->start(-1);
    const auto props =
        sequence<css::beans::PropertyValue>({property("Hidden", css::uno::Any(true))});
    return d->open("private:factory/scalc", props);
}

void Office::stop() {
    d->shutdown(true);
}

const QString& Office::profileFolder() const {
    return d->profile;
}

} // namespace darvela::spreadsheet
