#pragma once

// Which Hunspell dictionary checks the Destination: the one of the user's
// language, taken from the locale. Reads only the environment and the names
// of the files in a dictionary folder.

#include <QString>
#include <QStringView>

#include <optional>

// Where Debian's hunspell-xx packages put their dictionaries.
inline constexpr char SystemDictionaryFolder[] = "/usr/share/hunspell";

// A dictionary: its two files and its name, such as "de_DE".
struct DictionaryFiles {
    QString name;
    QString affix;      // <folder>/<name>.aff
    QString words;      // <folder>/<name>.dic
    friend bool operator==(const DictionaryFiles &, const DictionaryFiles &) = default;
};

// The locale the dictionary follows: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty; empty when none is.
QString SpellingLocale();

// The dictionary for a POSIX locale name such as "de_DE.UTF-8" in `folder`:
// <language>_<COUNTRY> when it is there; else another of the same language,
// the one of the language's main country first (de_DE for "de_AT", en_US for
// "en_GB"), then <language> alone, then the others by name. None for C,
// POSIX (C.UTF-8 included), an empty locale or no dictionary of the language.
// A dictionary counts only when both its files are there.
std::optional<DictionaryFiles> ChooseDictionary(QStringView locale, const QString &folder);
