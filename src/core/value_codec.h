#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace darvela {

// The dish base stores each character of a value as four decimal digits: its code in the
// Windows Cyrillic code page plus a key of 0..999, which the base does not store. A base can
// only be read with the key it was written with.
class ValueCodec {
public:
    // Asked when a value cannot be decoded; true goes on with an empty result, false ends the
    // program (the caller decides how).
    using FailureHandler = std::function<bool(const QString& message)>;

    explicit ValueCodec(int key, FailureHandler onFailure = {});

    int key() const { return key_; }

    // Code_Str. A character outside the code page is an error: it could never be read back.
    QString encode(const QString& plain) const;
    // Set_Str. Fewer than two characters decode to "" (an unencoded "0" means none).
    QString decode(const QString& stored) const;
    // Decoding without asking anybody: nothing when the text cannot be decoded.
    std::optional<QString> tryDecode(const QString& stored) const;

    static bool validKey(int key) { return key >= 0 && key <= 999; }
    // True when an element code as stored (l15 of a recipe table) reads, with this key, as one:
    // "bld", "pro" or "pfx" and a number.
    bool readsAsElementCode(const QString& stored) const;
    // The key that stored element codes were written with, by the most of them; nothing when
    // none reads as one with any key.
    static std::optional<int> keyOfElementCodes(const QStringList& stored);
    // The key used when the setting Code_Key of section Bl is absent.
    static constexpr int DefaultKey = 317;

private:
    int key_;
    FailureHandler onFailure_;
};

} // namespace darvela
