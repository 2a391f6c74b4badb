#include "platform/settings_store.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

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

} // namespace

SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) {
    data_ = readFile();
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
    bool sound = err.error == QJsonParseError::NoError && doc.isObject();
    if (sound) {
        const QJsonObject root = doc.object();
        for (auto it = root.begin(); sound && it != root.end(); ++it) {
            if (!it.value().isObject()) {
                sound = false;
                break;
            }
            const QJsonObject sec = it.value().toObject();
            for (auto k = sec.begin(); k != sec.end(); ++k)
                if (!k.value().isString())
                    sound = false;
        }
    }
    if (sound)
        return doc.object();
    // Keep the damaged file for whoever wants to mend it by hand, and start afresh.
    const QString aside = path_ + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::rename(path_, aside);
    damagedCopy_ = aside;
    return {};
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

void SettingsStore::change(const QString& section, const Changes& changes) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        throw Error(errc::Generic, QStringLiteral("Файл настроек занят: ") + path_);
    // Start from what is on disk now, so that a second copy's changes are kept.
    const QString damagedBefore = damagedCopy_;
    QJsonObject root = readFile();
    const bool unreadable = !readFailure_.isEmpty();
    if (damagedCopy_ != damagedBefore || unreadable)
        root = data_; // the file went bad under us: keep what we know instead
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
    if (unreadable) {
        // Held for the run only; start-up said that the file cannot be read.
        data_ = root;
        return;
    }
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        throw Error(errc::Generic, QStringLiteral("Не удалось записать файл настроек: ") + path_);
    data_ = root;
}

} // namespace darvela
