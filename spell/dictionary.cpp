/*
 * Finds the pair of Hunspell-style files, .aff and .dic, that serves a locale's language. The
 * locale name comes from the environment or from the caller; it is cut down to a language and a
 * country, and these are checked before they become part of a file name. From them grows a list of
 * base names, best match first, and the first with both files readable wins. Nothing is cached, so
 * each call looks at the folder afresh.
 */
#include "spell/dictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiAlnum(QChar c) { return IsAsciiLetter(c) || (c >= u'0' && c <= u'9'); }

// The country whose dictionary stands for the language when the locale's own
// is missing, for languages where it is not the language code in capitals.
QString MainCountry(const QString &language)
{
    // Holds just the exceptions: a language not listed falls through to its own code in capitals,
    // so "de" gives "DE" and "sv" gives "SE".
    static const struct { const char16_t *language; const char16_t *country; } exceptions[] = {
        {u"af", u"ZA"}, {u"be", u"BY"}, {u"bs", u"BA"}, {u"ca", u"ES"}, {u"cs", u"CZ"},
        {u"cy", u"GB"}, {u"da", u"DK"}, {u"el", u"GR"}, {u"en", u"US"}, {u"et", u"EE"},
        {u"eu", u"ES"}, {u"fa", u"IR"}, {u"ga", u"IE"}, {u"gd", u"GB"}, {u"gl", u"ES"},
        {u"he", u"IL"}, {u"hi", u"IN"}, {u"hy", u"AM"}, {u"ja", u"JP"}, {u"ka", u"GE"},
        {u"kk", u"KZ"}, {u"ko", u"KR"}, {u"ku", u"TR"}, {u"ms", u"MY"}, {u"nb", u"NO"},
        {u"ne", u"NP"}, {u"nn", u"NO"}, {u"oc", u"FR"}, {u"sl", u"SI"}, {u"sq", u"AL"},
        {u"sr", u"RS"}, {u"sv", u"SE"}, {u"uk", u"UA"}, {u"ur", u"PK"}, {u"vi", u"VN"},
        {u"zh", u"CN"},
    };
    for (const auto &e : exceptions) {
        if (language == QStringView(e.language))
            return QString::fromUtf16(e.country);
    }
    return language.toUpper();
}

bool HasBothFiles(const QDir &dir, const QString &name)
{
    const QFileInfo affix(dir.filePath(name + QStringLiteral(".aff")));
    const QFileInfo words(dir.filePath(name + QStringLiteral(".dic")));
    // Half a pair counts as none, so the search moves on to the next candidate.
    return affix.isFile() && affix.isReadable() && words.isFile() && words.isReadable();
}

} // namespace

QString SpellingLocale()
{
    // The order is the precedence: the first variable that isn't empty decides, and one set to an
    // empty string is passed over like an unset one.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

std::optional<DictionaryFiles> ChooseDictionary(QStringView locale, const QString &folder)
{
    // language[_territory][.codeset][@modifier]
    qsizetype end = 0;
    // Codeset and modifier are dropped here: "de_AT.UTF-8" leaves "de_AT", and "sr_RS@latin" gives
    // the same candidates as "sr_RS".
    while (end < locale.size() && locale[end] != u'.' && locale[end] != u'@')
        ++end;
    const QStringView name = locale.first(end);
    const qsizetype underscore = name.indexOf(u'_');
    const QString language = name.first(underscore < 0 ? name.size() : underscore).toString().toLower();
    const QString country = underscore < 0 ? QString() : name.sliced(underscore + 1).toString().toUpper();

    // Only plain codes, which also leaves out C and POSIX: the name becomes
    // part of a file path.
    if (language.size() < 2 || language.size() > 3
        || !std::all_of(language.begin(), language.end(), IsAsciiLetter)
        || !std::all_of(country.begin(), country.end(), IsAsciiAlnum))
        return std::nullopt;

    const QDir dir(folder);
    // For "de_AT" the order is de_AT, de_DE, de, then the rest. A repeat, as with "de_DE", only
    // costs a second look.
    QStringList candidates;
    if (!country.isEmpty())
        candidates.append(language + u'_' + country);
    candidates.append(language + u'_' + MainCountry(language));
    candidates.append(language);
    QStringList others;
    const QString prefix = language + u'_';
    // Sorted by name, so the choice among other countries doesn't depend on the order in the
    // folder.
    const QStringList affixes = dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : affixes) {
        const QString base = file.chopped(4);
        // The underscore in the prefix keeps out longer language codes that merely begin with the
        // same letters.
        if (base.startsWith(prefix) && !candidates.contains(base))
            others.append(base);
    }
    candidates.append(others);

    for (const QString &candidate : std::as_const(candidates)) {
        if (HasBothFiles(dir, candidate))
            return DictionaryFiles{candidate, dir.filePath(candidate + QStringLiteral(".aff")),
                                   dir.filePath(candidate + QStringLiteral(".dic"))};
    }
    return std::nullopt;
}
