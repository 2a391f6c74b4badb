#include "data/access/convert.h"

#include "data/access/access_conversion.h"
#include "data/access/isolated_run.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <set>
#include <unistd.h>

namespace darvela::data {

namespace {

// The report of a child, one line per event, fields separated by tabs.
QByteArray reportLine(const char* kind, const QStringList& fields) {
    QStringList parts{QString::fromLatin1(kind)};
    for (QString f : fields)
        parts << f.replace(QLatin1Char('\t'), QLatin1Char(' '))
                     .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return parts.join(QLatin1Char('\t')).toUtf8() + '\n';
}

bool startsWith(const QString& path, const char* magic) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qsizetype n = qsizetype(std::strlen(magic));
    return f.read(n) == QByteArray(magic, n);
}

bool hasAccessName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("mdb") || suffix == QLatin1String("mde") ||
           suffix == QLatin1String("accdb") || suffix == QLatin1String("accde");
}

bool inside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The path as the file system resolves it, links included, also where its last parts do not
// exist yet: a new folder named through a link to the old one still lies in the old one.
QString resolved(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        const QFileInfo part(existing);
        missing.prepend(part.fileName());
        existing = part.absolutePath();
    }
    QString out = QFileInfo(existing).canonicalFilePath();
    for (const QString& part : missing)
        out = QDir(out).filePath(part);
    return out;
}

// A damaged file may make the reading library loop, writing warnings and growing, until it is
// stopped. The time it is given grows with the file, so that a large base has time enough and a
// damaged small one is refused within seconds; its address space is bounded well under the
// machine's memory, and of its complaints only the first part is kept.
int timeLimitMs(const QString& path) {
    return 5000 + int(std::min<qint64>(QFileInfo(path).size() / (1024 * 1024), 1'000'000)) * 1000;
}

qint64 memoryBudget(const QString& path) {
    const qint64 size = QFileInfo(path).size();
    const qint64 physical = qint64(::sysconf(_SC_PHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
    qint64 budget = std::max<qint64>(qint64(1) << 30, size * 32);
    if (physical > 0)
        budget = std::min(budget, physical / 2);
    return budget;
}

// The first distinct lines of what the library wrote: they are the reason, what follows is
// mostly the same warning again.
QString firstComplaints(const IsolatedResult& r) {
    QByteArray kept = r.errors;
    // What was kept may end inside a line; that part says nothing.
    if (r.errorBytes > kept.size() && kept.contains('\n'))
        kept.truncate(kept.lastIndexOf('\n'));
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(kept).split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (!l.isEmpty() && !lines.contains(l))
            lines << l;
        if (lines.size() == 3)
            break;
    }
    QString text = lines.join(QStringLiteral("; "));
    if (!text.isEmpty() && r.errorBytes > r.errors.size())
        text += QStringLiteral(" … (всего %1 КБ сообщений)").arg(r.errorBytes / 1024);
    return text;
}

bool ranOutOfMemory(const IsolatedResult& r) {
    const QString e = QString::fromLocal8Bit(r.errors);
    return r.memoryLimit > 0 &&
           (e.contains(QLatin1String("alloc")) || e.contains(QLatin1String("memory")));
}

QString describe(const IsolatedResult& r, int timeoutMs) {
    QString why;
    switch (r.end) {
    case IsolatedResult::End::NotStarted:
        return QStringLiteral("не удалось запустить процесс чтения");
    case IsolatedResult::End::TimedOut:
        why = QStringLiteral("чтение не закончилось за %1 с: файл, вероятно, повреждён")
                  .arg(timeoutMs / 1000);
        break;
    case IsolatedResult::End::Crashed:
        if (ranOutOfMemory(r))
            return QStringLiteral("чтению не хватило отведённой памяти (%1 МБ): файл, вероятно, "
                                  "повреждён")
                .arg(r.memoryLimit / (1024 * 1024));
        why = QStringLiteral("библиотека чтения аварийно завершилась (%1)")
                  .arg(QString::fromLocal8Bit(strsignal(r.signal)));
        break;
    case IsolatedResult::End::Exited:
        if (ranOutOfMemory(r))
            return QStringLiteral("чтению не хватило отведённой памяти (%1 МБ): файл, вероятно, "
                                  "повреждён")
                .arg(r.memoryLimit / (1024 * 1024));
        why = QStringLiteral("чтение завершилось с кодом %1").arg(r.exitCode);
        break;
    }
    const QString complaints = firstComplaints(r);
    if (!complaints.isEmpty())
        why += QStringLiteral("; библиотека чтения сообщила: ") + complaints;
    return why;
}

class Converter {
public:
    Converter(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}

    int run(const QString& oldFolder, const QString& newFolder);

private:
    // A file or folder of the old folder, with its path relative to it.
    struct Entry {
        QString path;
        QString relative;
    };
    void walk(const QString& folder, const QString& relative, std::vector<Entry>& out);
    void removeLeftovers(const QString& newFolder);
    QString newTemporary(const QString& target);
    void convertBase(const QString& source, const QString& target, const QString& shown);
    void copyFile(const QString& source, const QString& target, const QString& shown);
    void fail(const QString& shown, const QString& why) {
        err_ << shown << QStringLiteral(": не преобразован: ") << why << '\n';
        err_.flush();
        failed_ = true;
    }

    QTextStream& out_;
    QTextStream& err_;
    bool failed_ = false;
    QString oldFolder_, newFolder_;
    std::set<QString> walked_; // folders walked, as the file system resolves them
};

// The name of a file that a conversion writes before it is whole: hidden, beside its place,
// with the number of the writing process.
const QRegularExpression& temporaryName() {
    static const QRegularExpression re(QStringLiteral(R"(^\..+\.(\d+)-\d+\.part(-journal)?$)"));
    return re;
}

bool processRuns(qint64 pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
           (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A conversion that was killed leaves its temporary files behind: they are removed at the next
// run into the same folder, unless their process still runs.
void Converter::removeLeftovers(const QString& newFolder) {
    QDirIterator it(newFolder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(newFolder);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto m = temporaryName().match(it.fileName());
        if (!m.hasMatch() || processRuns(m.captured(1).toLongLong()))
            continue;
        const QString shown = QDir::toNativeSeparators(base.relativeFilePath(path));
        if (QFile::remove(path))
            out_ << shown << QStringLiteral(": удалён, его оставило прерванное преобразование\n");
        else
            fail(shown, QStringLiteral("не удалось удалить файл, оставленный прерванным "
                                       "преобразованием"));
    }
}

// The entries of a folder, its subfolders included. A link to a folder is followed unless it
// leads into the old folder itself (whose parts are converted in their own places), to a
// folder already walked, or to the new folder; a link left out is named.
void Converter::walk(const QString& folder, const QString& relative, std::vector<Entry>& out) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : entries) {
        const QString rel =
            relative.isEmpty() ? info.fileName() : relative + QLatin1Char('/') + info.fileName();
        if (!info.isDir()) {
            out.push_back({info.filePath(), rel});
            continue;
        }
        const QString real = info.canonicalFilePath();
        if (info.isSymLink()) {
            QString why;
            if (inside(real, oldFolder_))
                why = QStringLiteral("она ведёт внутрь старой папки, та папка переносится на "
                                     "своём месте");
            else if (walked_.count(real))
                why = QStringLiteral("папка, к которой она ведёт, уже перенесена");
            else if (inside(real, newFolder_) || inside(newFolder_, real))
                why = QStringLiteral("она ведёт к новой папке");
            if (!why.isEmpty()) {
                out_ << QDir::toNativeSeparators(rel)
                     << QStringLiteral(": ссылка на папку %1 не пройдена: ")
                            .arg(QDir::toNativeSeparators(real))
                     << why << '\n';
                continue;
            }
        } else if (walked_.count(real) || inside(real, newFolder_)) {
            continue;
        }
        walked_.insert(real);
        out.push_back({info.filePath(), rel});
        walk(info.filePath(), rel, out);
    }
}

int Converter::run(const QString& oldArg, const QString& newArg) {
    const QFileInfo oldInfo(oldArg);
    if (!oldInfo.isDir()) {
        err_ << QStringLiteral("Нет папки: ") << QDir::toNativeSeparators(oldArg) << '\n';
        return 2;
    }
    const QString oldFolder = oldInfo.canonicalFilePath();
    const QString newFolder = resolved(newArg);
    // The old folder is only read: the new one may neither lie in it nor hold it.
    if (inside(newFolder, oldFolder) || inside(oldFolder, newFolder)) {
        err_ << QStringLiteral("Новая папка не может совпадать со старой, лежать в ней или "
                               "содержать её\n");
        return 2;
    }
    if (!QDir().mkpath(newFolder)) {
        err_ << QStringLiteral("Не удалось создать папку: ") << QDir::toNativeSeparators(newFolder)
             << '\n';
        return 2;
    }
    oldFolder_ = oldFolder;
    newFolder_ = newFolder;
    removeLeftovers(newFolder);

    std::vector<Entry> entries;
    walked_.insert(oldFolder);
    walk(oldFolder, QString(), entries);
    for (const auto& [path, relative] : entries) {
        const QString target = newFolder + QLatin1Char('/') + relative;
        const QString shown = QDir::toNativeSeparators(relative);
        const QFileInfo info(path);
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                fail(shown, QStringLiteral("не удалось создать папку"));
            continue;
        }
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            fail(shown, QStringLiteral("такой файл уже есть в новой папке, он не перезаписан"));
            continue;
        }
        if (!info.isReadable()) {
            fail(shown, QStringLiteral("файл не читается"));
            continue;
        }
        if (isAccessFile(path))
            convertBase(path, target, shown);
        else if (hasAccessName(path) && !startsWith(path, "SQLite format 3"))
            fail(shown, QStringLiteral("файл повреждён: это не база Access"));
        else
            copyFile(path, target, shown);
    }
    out_.flush();
    return failed_ ? 1 : 0;
}

// A new empty temporary file beside the target; empty when none can be made.
QString Converter::newTemporary(const QString& target) {
    const QFileInfo t(target);
    for (int i = 0; i < 100; ++i) {
        const QString name = t.absolutePath() + QStringLiteral("/.%1.%2-%3.part")
                                                    .arg(t.fileName())
                                                    .arg(QCoreApplication::applicationPid())
                                                    .arg(i);
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
    }
    return {};
}

void Converter::convertBase(const QString& source, const QString& target, const QString& shown) {
    // Written under a temporary name beside the target and renamed once complete, so that a
    // failure leaves nothing that could pass for a converted base.
    const QString temp = newTemporary(target);
    if (temp.isEmpty()) {
        fail(shown, QStringLiteral("не удалось создать файл в новой папке"));
        return;
    }
    const auto removeTemp = [&] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };

    out_.flush();
    err_.flush();
    IsolatedLimits limits;
    limits.timeoutMs = timeLimitMs(source);
    limits.memoryBytes = memoryBudget(source);
    const IsolatedResult r = runIsolated(
        [&](int fd) {
            try {
                ConversionEvents events;
                events.table = [fd](const QString& table, qint64 rows) {
                    writeAll(fd, reportLine("table", {table, QString::number(rows)}));
                };
                events.note = [fd](const QString& text) {
                    writeAll(fd, reportLine("note", {text}));
                };
                // The reading library may loop on the zeros it gets for a missing page: the
                // child ends with its reason at once, and leaves its file to be removed.
                events.cutShort = [fd](const QString& why) {
                    writeAll(fd, reportLine("error", {why}));
                    ::_exit(1);
                };
                convertAccessFile(source, temp, events);
                writeAll(fd, reportLine("done", {}));
                return 0;
            } catch (const Error& e) {
                writeAll(fd, reportLine("error", {e.description()}));
            } catch (const std::bad_alloc&) {
                writeAll(fd, reportLine("error", {QStringLiteral("чтению не хватило отведённой "
                                                                 "памяти: файл, вероятно, "
                                                                 "повреждён")}));
            } catch (const std::exception& e) {
                writeAll(fd, reportLine("error", {QString::fromLocal8Bit(e.what())}));
            }
            return 1;
        },
        limits);

    QStringList tables, notes;
    QString error;
    bool done = false;
    for (const QByteArray& line : r.report.split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f.value(0) == QLatin1String("table") && f.size() == 3)
            tables << QStringLiteral("    %1: %2").arg(f[1], f[2]);
        else if (f.value(0) == QLatin1String("note"))
            notes << f.value(1);
        else if (f.value(0) == QLatin1String("error"))
            error = f.value(1);
        else if (f.value(0) == QLatin1String("done"))
            done = true;
    }
    // libmdb says on its standard error what it could not read; a base read with such
    // complaints may lack rows or texts, so it does not count as converted.
    const bool finished = done && r.end == IsolatedResult::End::Exited && r.exitCode == 0;
    if (error.isEmpty() && finished && r.errorBytes > 0)
        error = QStringLiteral("библиотека чтения сообщила: ") + firstComplaints(r);
    if (error.isEmpty() && !finished)
        error = describe(r, limits.timeoutMs);
    if (!error.isEmpty()) {
        removeTemp();
        fail(shown, error);
        return;
    }
    // rename() never replaces an existing file.
    if (!QFile::rename(temp, target)) {
        removeTemp();
        fail(shown, QStringLiteral("не удалось записать файл (уже существует?)"));
        return;
    }
    out_ << shown << QStringLiteral(": база Access преобразована, таблиц: ") << tables.size()
         << '\n';
    for (const QString& line : tables)
        out_ << line << '\n';
    for (const QString& n : notes)
        out_ << QStringLiteral("    примечание: ") << n << '\n';
    out_.flush();
}

void Converter::copyFile(const QString& source, const QString& target, const QString& shown) {
    // Copied under a temporary name of the conversion's own, so that a killed run leaves
    // nothing the next one does not recognise; rename() never replaces an existing file.
    const QString temp = newTemporary(target);
    QFile from(source), to(temp);
    bool copied = !temp.isEmpty() && from.open(QIODevice::ReadOnly) &&
                  to.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (copied && !from.atEnd()) {
        const QByteArray chunk = from.read(1 << 20);
        copied = chunk.size() > 0 && to.write(chunk) == chunk.size();
    }
    copied = copied && from.error() == QFileDevice::NoError && to.flush();
    to.close();
    if (!copied || !QFile::rename(temp, target)) {
        if (!temp.isEmpty())
            QFile::remove(temp);
        fail(shown, QStringLiteral("не удалось скопировать"));
        return;
    }
    // A copy keeps the permissions of its file; a copy of a read-only file stays usable in the
    // new folder.
    QFile::setPermissions(target, from.permissions() | QFile::WriteOwner);
    out_ << shown << QStringLiteral(": скопирован\n");
}

} // namespace

int runConvert(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "Использование: darvela-data convert СТАРАЯ_ПАПКА НОВАЯ_ПАПКА\n";
        return 2;
    }
    Converter c(out, err);
    return c.run(args[0], args[1]);
}

} // namespace darvela::data
