#pragma once

#include "core/price_settings.h"
#include "platform/settings_store.h"

#include <QString>
#include <functional>
#include <set>

namespace darvela {

// The program's settings: the fixed sections reached by number, and sections named after a
// window. Reads give the caller's default for a missing key and "" for a key stored empty.
class Settings {
public:
    enum Section {
        Data = 0,
        Documents = 1,
        Bl = 2,
        Prod = 3,
        MB = 5,
        Language = 6,
        Losses = 7,
        HelpSystem = 8,
        User = 9,
        UserInterface = 10,
        Calc = 15,
        ШаблонМеню = 16,
    };

    explicit Settings(SettingsStore& store) : store_(store) {}

    // The section's name; a number that names no section gives "".
    static QString sectionName(int section);

    QString Get_Reg(int section, const QString& key, const QString& fallback) const;
    void Save_Reg(int section, const QString& key, const QString& value);
    void Save_Reg(int section, const QString& key, double value); // with the decimal comma
    void Save_Reg(int section, const QString& key, bool value);   // "True" or "False"
    // Ignores a key or section that does not exist.
    void Del_Reg(int section, const QString& key);

    // Sections named after a window.
    QString get(const QString& section, const QString& key, const QString& fallback = {}) const;
    void set(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);
    bool sectionHasValues(const QString& section) const;

    // A number setting; a value that is no number gives the default, as a missing one does.
    double number(const QString& section, const QString& key, double fallback) const;
    int whole(const QString& section, const QString& key, int fallback) const;
    // "True"/"False" (any case) or "1"/"0"; anything else gives the default.
    bool flag(const QString& section, const QString& key, bool fallback) const;

    // A setting that enters a price or a weight: its text as stored, or what stands in for it
    // when it holds a value beyond sense (a number out of the setting's range, a text that is
    // no number). An empty or blank text is given as the empty one: each reader knows what it
    // means. The first reading of each such value is reported, once in the run, so that every
    // window and document then reads the same value without a word.
    QString priced(const PriceSetting& setting) const;
    // Where priced() reports a value beyond sense; without one nothing is said.
    void setReporter(std::function<void(const QString&)> report) { report_ = std::move(report); }

    SettingsStore& store() { return store_; }

private:
    SettingsStore& store_;
    std::function<void(const QString&)> report_;
    mutable std::set<QString> reported_; // key and value of each report made
};

} // namespace darvela
