/*
 * Decides whether words are spelt right, and what could replace them, with one Hunspell
 * dictionary. IsMisspelt(), MisspeltWords() and Suggestions() go through Usable(), which reads the
 * dictionary the first time. A word is brought to its SpelledForm, the key that the cache and the
 * ignored words share, then encoded for Hunspell; suggestions come back through Decode(). Encode()
 * and Decode() rely on m_encoding, so Usable() has to be true before either runs.
 */
#include "spell/spellchecker.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace {

// Words the cache holds at most; past that it starts again. Only words that
// were on screen get there, so this is far more than a session needs.
constexpr qsizetype CacheLimit = 200000;

// Qt's name for an encoding as a Hunspell affix file's SET line names it.
QByteArray QtEncodingName(const QString &set)
{
    const QString name = set.trimmed();
    // The known prefix is cut off and Qt's put in its place: "ISO8859-15" gives "ISO-8859-15", and
    // "microsoft-cp1251" below gives "windows-1251". A name that fits no case is passed on
    // trimmed.
    if (name.startsWith(QLatin1String("ISO8859-"), Qt::CaseInsensitive))
        return "ISO-8859-" + name.sliced(8).toLatin1();
    if (name.startsWith(QLatin1String("microsoft-cp"), Qt::CaseInsensitive))
        return "windows-" + name.sliced(12).toLatin1();
    if (name.compare(QLatin1String("TIS620-2533"), Qt::CaseInsensitive) == 0)
        return "TIS-620";
    return name.toLatin1();
}

} // namespace

SpellChecker::SpellChecker(DictionaryFiles dictionary)
    : m_dictionary(std::move(dictionary))
{
}

// Defined here, where Hunspell is a complete type: the header only declares it, and unique_ptr
// needs the whole class to delete it.
SpellChecker::~SpellChecker() = default;

std::unique_ptr<SpellChecker> SpellChecker::ForLocale(const QString &folder)
{
    std::optional<DictionaryFiles> dictionary = ChooseDictionary(SpellingLocale(), folder);
    if (!dictionary)
        return nullptr;
    return std::make_unique<SpellChecker>(std::move(*dictionary));
}

void SpellChecker::Load()
{
    if (m_loaded)
        return;
    // Set before the files are looked for, so a missing dictionary is found out once and not
    // looked for again with each word.
    m_loaded = true;
    if (!QFile::exists(m_dictionary.affix) || !QFile::exists(m_dictionary.words))
        return;
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(m_dictionary.affix).constData(),
                                            QFile::encodeName(m_dictionary.words).constData());
    m_declaredEncoding = QString::fromStdString(m_hunspell->get_dict_encoding());
    const QByteArray name = QtEncodingName(m_declaredEncoding);
    // Both directions are needed, as Encode() decodes its own result to compare it. Without either
    // converter m_encoding stays empty, and Usable() is false although Hunspell is loaded.
    if (QStringEncoder(name.constData()).isValid() && QStringDecoder(name.constData()).isValid())
        m_encoding = name;
}

bool SpellChecker::Usable()
{
    Load();
    return m_hunspell && !m_encoding.isEmpty();
}

QString SpellChecker::Encoding()
{
    Load();
    return m_declaredEncoding;
}

bool SpellChecker::Encode(QStringView word, std::string &encoded) const
{
    QStringEncoder encoder(m_encoding.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder(word);
    // Some encoders put '?' for what they cannot hold without an error: only
    // a word that comes back whole goes to Hunspell.
    if (encoder.hasError() || Decode(std::string(bytes.constData(), size_t(bytes.size()))) != word)
        return false;
    encoded.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

QString SpellChecker::Decode(const std::string &bytes) const
{
    QStringDecoder decoder(m_encoding.constData(), QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool SpellChecker::IsMisspelt(QStringView word)
{
    if (word.isEmpty() || !Usable())
        return false;
    const QString key = SpelledForm(word);
    if (const auto known = m_misspelt.constFind(key); known != m_misspelt.cend())
        return *known;
    bool misspelt = false;
    std::string encoded;
    // An ignored word, or one that cannot be encoded, leaves misspelt false and is cached that
    // way.
    if (!m_ignored.contains(key) && Encode(key, encoded))
        misspelt = !m_hunspell->spell(encoded);
    // Emptying the cache forgets no ignored word: m_ignored still holds it, and the next question
    // stores false again.
    if (m_misspelt.size() >= CacheLimit)
        m_misspelt.clear();
    m_misspelt.insert(key, misspelt);
    return misspelt;
}

QList<WordSpan> SpellChecker::MisspeltWords(QStringView lines)
{
    QList<WordSpan> misspelt;
    if (!Usable())
        return misspelt;
    for (const WordSpan &word : WordsToCheck(lines)) {
        const QStringView text = lines.sliced(word.start, word.length);
        if (!IsMisspelt(text))
            continue;
        // Abbreviations are in the dictionary with their period.
        const qsizetype end = word.start + word.length;
        // For "bzw." the span is "bzw"; when that fails, the word is asked again with its period.
        // If both fail, the span is reported without the period.
        if (end < lines.size() && lines[end] == u'.' && !IsMisspelt(lines.sliced(word.start, word.length + 1)))
            continue;
        misspelt.append(word);
    }
    return misspelt;
}

QStringList SpellChecker::Suggestions(QStringView word, int limit)
{
    QStringList suggestions;
    std::string encoded;
    if (!Usable() || !Encode(SpelledForm(word), encoded))
        return suggestions;
    for (const std::string &suggestion : m_hunspell->suggest(encoded)) {
        if (suggestions.size() >= limit)
            break;
        suggestions.append(Decode(suggestion));
    }
    return suggestions;
}

void SpellChecker::IgnoreAll(QStringView word)
{
    const QString key = SpelledForm(word);
    if (key.isEmpty() || m_ignored.contains(key))
        return;
    m_ignored.insert(key);
    // Overwrites a true that IsMisspelt() may have cached: it looks there before it asks
    // m_ignored.
    m_misspelt.insert(key, false);
    ++m_ignoreGeneration;
}
