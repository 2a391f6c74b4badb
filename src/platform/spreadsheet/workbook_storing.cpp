// Storing a workbook into a file.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <unistd.h>

namespace darvela::spreadsheet {

using css::uno::UNO_QUERY_THROW;

namespace {

// The temporary file of a store: hidden, and named after the machine and the process that
// write it, so that a later export can tell one left by a killed process from a store under
// way: ".~host-pid-0123456789ab.tmp".
const QRegularExpression Temporary(QStringLiteral("^\\.~(.*)-(\\d+)-[0-9a-f]{12}\\.tmp$"));
// The name an earlier version gave it.
const QRegularExpression EarlierTemporary(QStringLiteral("^\\.~[0-9a-f]{12}\\.tmp$"));

QString machine() {
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]")), QStringLiteral("_"));
    return host;
}

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Copies the file as copy_file does, keeping the system's own reason: copy_file takes the
// short write of a disk that fills midway for an input/output error.
std::error_code copyFile(const QString& from, const QString& to) {
    auto failure = [] { return std::error_code(errno, std::generic_category()); };
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failure();
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::error_code ec = out < 0 ? failure() : std::error_code();
    char buffer[65536];
    while (!ec) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0)
                ec = failure();
            break;
        }
        for (ssize_t done = 0; !ec && done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                ec = failure();
            done += std::max<ssize_t>(put, 0);
        }
    }
    if (out >= 0 && ::close(out) != 0 && !ec)
        ec = failure();
    ::close(in);
    return ec;
}

} // namespace

QStringList Workbook::removeLeftovers(const QString& folder) {
    QStringList removed;
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files) {
        const auto ours = Temporary.match(f.fileName());
        bool stale = false;
        if (ours.hasMatch() && ours.captured(1) == machine())
            stale = !processAlive(ours.captured(2).toLongLong());
        else if (ours.hasMatch() || EarlierTemporary.match(f.fileName()).hasMatch())
            stale = f.lastModified().toUTC() < hourAgo;
        if (stale && QFile::remove(f.absoluteFilePath()))
            removed << f.fileName();
    }
    return removed;
}

void Workbook::saveAs(const QString& path, FileFormat format) {
    namespace fs = std::filesystem;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString temporary =
        folder + QStringLiteral("/.~%1-%2-%3.tmp")
                     .arg(machine())
                     .arg(QCoreApplication::applicationPid())
                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // The office writes into a folder of the program's own: what it keeps beside the file while
    // writing (its lock, a temporary of its own) stays there when it dies, not in the user's
    // folder. Where none can be made, it writes the hidden temporary beside the target.
    QTemporaryDir staging(QDir::tempPath() + QStringLiteral("/darvela-store-XXXXXX"));
    const QString stored = staging.isValid() ? staging.filePath(QStringLiteral("book")) : temporary;
    const char* filter =
        format == FileFormat::Excel97 ? "MS Excel 97" : "MS Excel 97 Vorlage/Template";
    auto failed = [&](const QString& detail) {
        QFile::remove(temporary);
        QString text = QStringLiteral("Не удалось сохранить файл: %1")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!detail.isEmpty())
            text += u'\n' + detail;
        return Error(errc::SaveFailed, text);
    };
    try {
        guarded(*h->connection, [&] {
            Reference<css::frame::XStorable> storable(h->document, UNO_QUERY_THROW);
            css::beans::PropertyValue f;
            f.Name = "FilterName";
            f.Value <<= OUString::createFromAscii(filter);
            css::beans::PropertyValue o;
            o.Name = "Overwrite";
            o.Value <<= true;
            storable->storeToURL(toUno(QUrl::fromLocalFile(stored).toString(QUrl::FullyEncoded)),
                                 sequence<css::beans::PropertyValue>({f, o}));
        });
    } catch (const Error& e) {
        if (e.number() == errc::Gone) {
            // An office that died while storing leaves what it had written.
            QFile::remove(temporary);
            throw;
        }
        throw failed(e.description());
    }
    // Renamed over the target, so that a failure leaves an existing file as it was; from
    // another file system it is first copied in beside the target under the hidden name.
    const fs::path to(target.absoluteFilePath().toStdU16String());
    std::error_code ec;
    fs::rename(fs::path(stored.toStdU16String()), to, ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        const fs::path hidden(temporary.toStdU16String());
        ec = copyFile(stored, temporary);
        if (!ec)
            fs::rename(hidden, to, ec);
    }
    if (ec)
        throw failed(QString::fromLocal8Bit(ec.message()));
}

void Workbook::save() {
    guarded(*h->connection,
            [&] { Reference<css::frame::XStorable>(h->document, UNO_QUERY_THROW)->store(); });
}

} // namespace darvela::spreadsheet
