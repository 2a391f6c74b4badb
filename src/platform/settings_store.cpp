#include "platform/settings_store.h"

#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStorageInfo>

namespace darvela {

namespace {

QString findName(const QJsonObject& obj, const QString& name) {
    if (obj.contains(name))
        return name;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (text::sameName(it.key(), name))
            return it.key();
    return {};
}

// A value typed by hand without quotes is the text it shows: 613 is "613", 12.5 is "12,5" as
// the program writes numbers, true is "True". Anything else (a list, a set of keys, null) is no
// setting's value.
std::optional<QString> textOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return numbers::plain(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return std::nullopt;
}

QString stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

Error notWritable(const QString& folder) {
    const QFileInfo info(folder);
    return Error(
        errc::Generic,
        QStringLiteral("Папка настроек недоступна для записи: ") +
            QDir::toNativeSeparators(folder) +
            (info.exists() && !info.isDir() ? QStringLiteral(" (на её месте файл)") : QString()) +
            QStringLiteral(".\rИзменение настроек не сохранено."));
}

// A full disk refuses a write as a folder without permission does, but asks another remedy.
bool noRoom(const QString& folder) {
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < qMax(disk.blockSize(), 1);
}

Error diskFull(const QString& file) {
    return Error(errc::Generic, QStringLiteral("На диске нет места для файла настроек: ") +
                                    QDir::toNativeSeparators(file) +
                                    QStringLiteral(".\rИзменение настроек не сохранено."));
}

} // namespace

SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) {
    data_ = textsOf(readFile());
}

QString SettingsStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Тарвенд/settings.json");
}

QJsonObject SettingsStore::readFile() {
    QFile f(path_);
    if (!f.exists())
        return {};
    // A file that is there but cannot be read is not an empty one: writing over it would lose
    // every setting it holds.
    if (!f.open(QIODevice::ReadOnly)) {
        readFailure_ = f.errorString();
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        readFailure_ = f.errorString();
        return {};
    }
    readFailure_.clear();
    f.close();
    if (bytes.trimmed().isEmpty())
        return {};
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    // Keep the damaged file for whoever wants to mend it by hand, and start afresh; where it
    // cannot be moved it must not be written over either.
    const QString aside = path_ + QStringLiteral(".damaged-") + stamp();
    QFile damaged(path_);
    if (!damaged.rename(aside)) {
        readFailure_ = QStringLiteral("файл повреждён, а отложить его в сторону не удалось: ") +
                       damaged.errorString();
        return {};
    }
    damagedCopy_ = aside;
    return {};
}

QJsonObject SettingsStore::textsOf(const QJsonObject& root) {
    QJsonObject texts;
    unread_.clear();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!it.value().isObject()) {
            unread_ << it.key();
            continue;
        }
        const QJsonObject section = it.value().toObject();
        QJsonObject values;
        for (auto k = section.begin(); k != section.end(); ++k) {
            if (const auto text = textOf(k.value()))
                values.insert(k.key(), *text);
            else
                unread_ << it.key() + u'/' + k.key();
        }
        texts.insert(it.key(), values);
    }
    return texts;
}

QString SettingsStore::get(const QString& section, const QString& key,
                           const QString& fallback) const {
    const QString s = findName(data_, section);
    if (s.isEmpty())
        return fallback;
    const QJsonObject sec = data_.value(s).toObject();
    const QString k = findName(sec, key);
    if (k.isEmpty())
        return fallback;
    return sec.value(k).toString();
}

bool SettingsStore::contains(const QString& section, const QString& key) const {
    const QString s = findName(data_, section);
    return !s.isEmpty() && !findName(data_.value(s).toObject(), key).isEmpty();
}

bool SettingsStore::sectionHasValues(const QString& section) const {
    const QString s = findName(data_, section);
    return !s.isEmpty() && !data_.value(s).toObject().isEmpty();
}

QStringList SettingsStore::keys(const QString& section) const {
    const QString s = findName(data_, section);
    return s.isEmpty() ? QStringList() : data_.value(s).toObject().keys();
}

void SettingsStore::set(const QString& section, const QString& key, const QString& value) {
    change(section, {{key, value}});
}

void SettingsStore::remove(const QString& section, const QString& key) {
    change(section, {{key, std::nullopt}});
}

void SettingsStore::takeLock(QLockFile& lock) const {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw notWritable(folder);
    lock.setStaleLockTime(10000);
    // Only a lock that another copy holds is worth waiting for: a folder that refuses the lock
    // file refuses it at once and for good.
    if (lock.tryLock(0))
        return;
    if (lock.error() == QLockFile::LockFailedError && lock.tryLock(5000))
        return;
    if (lock.error() != QLockFile::LockFailedError)
        throw noRoom(folder) ? diskFull(path_) : notWritable(folder);
    qint64 pid = 0;
    QString host, application;
    lock.getLockInfo(&pid, &host, &application);
    throw Error(errc::Generic,
                QStringLiteral("Файл настроек занят: его записывает другая копия программы "
                               "(процесс %1 на компьютере %2).\rИзменение настроек не сохранено; "
                               "повторите его позже. Если та копия уже закрыта, удалите файл "
                               "блокировки: %3")
                    .arg(pid)
                    .arg(host, QDir::toNativeSeparators(path_ + QStringLiteral(".lock"))));
}

namespace {

void apply(QJsonObject& root, const QString& section, const SettingsStore::Changes& changes) {
    QString s = findName(root, section);
    if (s.isEmpty())
        s = section;
    QJsonObject sec = root.value(s).toObject();
    for (const auto& [key, value] : changes) {
        QString k = findName(sec, key);
        if (value) {
            if (k.isEmpty())
                k = key;
            sec.insert(k, *value);
        } else if (!k.isEmpty()) {
            sec.remove(k);
        }
    }
    if (sec.isEmpty())
        root.remove(s);
    else
        root.insert(s, sec);
}

// Whether the change replaces a section or a key whose value the program cannot read.
bool overwritesUnread(const QJsonValue& section, const SettingsStore::Changes& changes) {
    if (!section.isObject())
        return true;
    const QJsonObject sec = section.toObject();
    for (const auto& change : changes) {
        const QString k = findName(sec, change.first);
        if (!k.isEmpty() && !textOf(sec.value(k)))
            return true;
    }
    return false;
}

} // namespace

void SettingsStore::change(const QString& section, const Changes& changes) {
    if (!readFailure_.isEmpty()) {
        // Held for the run only, as start-up said: the file that cannot be read is left alone.
        apply(data_, section, changes);
        return;
    }
    QLockFile lock(path_ + QStringLiteral(".lock"));
    takeLock(lock);
    // Start from what is on disk now, so that a second copy's changes are kept, and so are the
    // values this program cannot read.
    const QString damagedBefore = damagedCopy_;
    QJsonObject root = readFile();
    if (!readFailure_.isEmpty())
        throw Error(errc::Generic, QStringLiteral("Файл настроек не удаётся прочитать: ") +
                                       QDir::toNativeSeparators(path_) + QStringLiteral(" (") +
                                       readFailure_ +
                                       QStringLiteral(").\rИзменение настроек не сохранено."));
    if (damagedCopy_ != damagedBefore)
        root = data_; // the file went bad under us and was moved aside: keep what we know instead
    const QString s = findName(root, section);
    if (!s.isEmpty() && overwritesUnread(root.value(s), changes))
        // What cannot be read gives way to the change; the file as it was is kept.
        QFile::copy(path_, path_ + QStringLiteral(".damaged-") + stamp());
    apply(root, section, changes);
    write(root);
    data_ = textsOf(root);
}

void SettingsStore::write(const QJsonObject& root) {
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly)) {
        if (QFileInfo::exists(path_) && !QFileInfo(path_).isWritable())
            throw Error(errc::Generic, QStringLiteral("Файл настроек недоступен для записи: ") +
                                           QDir::toNativeSeparators(path_) +
                                           QStringLiteral(".\rИзменение настроек не сохранено."));
        throw notWritable(QFileInfo(path_).absolutePath());
    }
    if (out.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        throw Error(errc::Generic, QStringLiteral("Не удалось записать файл настроек: ") +
                                       QDir::toNativeSeparators(path_) + QStringLiteral(" (") +
                                       out.errorString() +
                                       QStringLiteral(").\rИзменение настроек не сохранено."));
}

} // namespace darvela
