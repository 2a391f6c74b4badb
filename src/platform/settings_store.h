#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class QLockFile;

namespace darvela {

// The settings file: sections of keys, every value a text, names matched without regard to
// case. Each change is written at once, atomically and under a lock, over what a second copy of
// the program may have written meanwhile. A value written by hand as a number or a flag reads as
// its text; a value that cannot be read at all reads as missing and stays in the file as it is,
// or, when a change replaces it, in a copy of the file as it stood.
// A file that is no JSON object is moved aside, never overwritten; a file that cannot be read,
// or that is damaged and cannot be moved, is left alone, and changes then hold for the run only.
// A change that cannot be written throws an Error that says why: the file is busy, the disk full,
// the folder or the file not writable, or the file damaged.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // $XDG_CONFIG_HOME/Тарвенд/settings.json
    static QString defaultPath();

    QString get(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void set(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);
    // Several changes of one section in one write: a value sets its key, nothing removes it.
    using Changes = std::vector<std::pair<QString, std::optional<QString>>>;
    void change(const QString& section, const Changes& changes);
    bool sectionHasValues(const QString& section) const;
    QStringList keys(const QString& section) const;

    const QString& filePath() const { return path_; }
    // Where a damaged file was moved when it was read; empty when it was sound.
    const QString& damagedCopy() const { return damagedCopy_; }
    // Why a file that is there could not be read; empty when it was read or is not there.
    const QString& readFailure() const { return readFailure_; }
    // The values that cannot be read, as "Section/Key", or "Section" for a section that holds
    // no keys: neither a text, a number nor a flag.
    const QStringList& unreadValues() const { return unread_; }

private:
    // The file's object as it stands, unreadable values included.
    QJsonObject readFile();
    // Its texts: what get() reads.
    QJsonObject textsOf(const QJsonObject& root);
    void takeLock(QLockFile& lock) const;
    void write(const QJsonObject& root);

    QString path_;
    QString damagedCopy_;
    QString readFailure_;
    QStringList unread_;
    QJsonObject data_;
};

} // namespace darvela
