#include "documents/templates_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace darvela {

namespace {

// The fields of the lock's line; a backslash keeps the character after it.
QStringList fieldsOf(const QString& line) {
    QStringList fields(1);
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size())
            fields.last() += line.at(++i);
        else if (c == u',')
            fields << QString();
        else if (c == u';')
            break;
        else
            fields.last() += c;
    }
    return fields;
}

QString folderOf(const QString& urlOrPath) {
    const QUrl url(urlOrPath);
    const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : urlOrPath);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// When the machine started, in milliseconds since the epoch: now less the time it has run,
// which the machine gives to the hundredth of a second (its boot time only to the second).
std::optional<qint64> bootTime() {
    const QList<QByteArray> uptime = contentOf(QStringLiteral("/proc/uptime")).split(' ');
    bool number = false;
    const double seconds = uptime.value(0).toDouble(&number);
    if (!number)
        return std::nullopt;
    return QDateTime::currentMSecsSinceEpoch() - qint64(seconds * 1000);
}

// When a process started, in milliseconds since the epoch: the 22nd field of its stat, in
// clock ticks since the machine started. Its name, the second field, may hold blanks.
std::optional<qint64> startOf(const QString& process, qint64 boot) {
    const QByteArray stat = contentOf(process + QStringLiteral("/stat"));
    const qsizetype name = stat.lastIndexOf(')');
    if (name < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(name + 2).split(' ');
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (fields.size() < 20 || ticks <= 0)
        return std::nullopt;
    return boot + fields.at(19).toLongLong() * 1000 / ticks;
}

bool isOffice(const QList<QByteArray>& args) {
    if (args.isEmpty())
        return false;
    const QString program = QFileInfo(QString::fromLocal8Bit(args.first())).fileName();
    return program == QLatin1String("soffice.bin") || program == QLatin1String("soffice") ||
           program == QLatin1String("oosplash");
}

// The profile an office process runs with: the one its command line names, or else the default
// one of its user, in the folder of the user's configuration.
QString profileOf(const QString& process, const QList<QByteArray>& args) {
    static const QByteArray option = "-env:UserInstallation=";
    for (const QByteArray& arg : args)
        if (arg.startsWith(option))
            return folderOf(QString::fromLocal8Bit(arg.mid(option.size())));
    QString config, home;
    for (const QByteArray& v : contentOf(process + QStringLiteral("/environ")).split('\0')) {
        if (v.startsWith("XDG_CONFIG_HOME="))
            config = QString::fromLocal8Bit(v.mid(16));
        else if (v.startsWith("HOME="))
            home = QString::fromLocal8Bit(v.mid(5));
    }
    if (home.isEmpty()) {
        struct stat owner {};
        if (::stat(QFile::encodeName(process).constData(), &owner) == 0)
            if (const passwd* pw = ::getpwuid(owner.st_uid))
                home = QFile::decodeName(pw->pw_dir);
    }
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    return folderOf(config + QStringLiteral("/libreoffice/4"));
}

// The office may write the machine's full name where Qt gives the short one, or the other way.
bool thisMachine(const QString& host) {
    const QString here = QSysInfo::machineHostName();
    const auto shortName = [](const QString& name) { return name.section(u'.', 0, 0); };
    return !host.isEmpty() &&
           (host.compare(here, Qt::CaseInsensitive) == 0 ||
            ((!host.contains(u'.') || !here.contains(u'.')) &&
             shortName(host).compare(shortName(here), Qt::CaseInsensitive) == 0));
}

} // namespace

std::optional<OfficeLock> officeLockOf(const QString& filePath) {
    const QFileInfo file(filePath);
    const QString path =
        file.dir().filePath(QStringLiteral(".~lock.") + file.fileName() + QLatin1Char('#'));
    QFile f(path);
    if (!f.exists())
        return std::nullopt;
    OfficeLock lock;
    lock.path = path;
    if (f.open(QIODevice::ReadOnly)) {
        const QStringList fields = fieldsOf(QString::fromUtf8(f.readAll()).trimmed());
        lock.user = fields.value(0).isEmpty() ? fields.value(1) : fields.value(0);
        lock.host = fields.value(2);
        lock.since = fields.value(3);
        if (!fields.value(4).isEmpty())
            lock.profile = folderOf(fields.value(4));
    }
    return lock;
}

bool lockHolderMayRun(const OfficeLock& lock) {
    if (!thisMachine(lock.host) || lock.profile.isEmpty())
        return true;
    const auto boot = bootTime();
    if (!boot)
        return true;
    // A little leeway for the hundredths of the clocks; an office takes longer than that to
    // start and open a file.
    const qint64 written = QFileInfo(lock.path).lastModified().toMSecsSinceEpoch() + 100;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        const QString process = proc.filePath(entry);
        const QList<QByteArray> args = contentOf(process + QStringLiteral("/cmdline")).split('\0');
        if (!isOffice(args) || profileOf(process, args) != lock.profile)
            continue;
        const auto started = startOf(process, *boot);
        if (!started || *started <= written)
            return true;
    }
    return false;
}

bool writtenWithProfile(const OfficeLock& lock, const QString& profileFolder) {
    return !lock.profile.isEmpty() && lock.profile == folderOf(profileFolder);
}

} // namespace darvela
