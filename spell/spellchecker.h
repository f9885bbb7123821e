#pragma once

// One Hunspell dictionary, loaded on first use, with a cache of its answers.
// Words go to Hunspell in the dictionary's own encoding; a word that the
// encoding cannot hold is never reported as misspelt. "Ignore All" lasts as
// long as the object: nothing is written anywhere.
// Qt Core only; nothing here touches a widget.

#include "spell/dictionary.h"
#include "spell/words.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class Hunspell;

class SpellChecker
{
public:
    explicit SpellChecker(DictionaryFiles dictionary);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // The dictionary for this process's locale in `folder`, or none (see
    // ChooseDictionary).
    static std::unique_ptr<SpellChecker> ForLocale(const QString &folder = QString::fromLatin1(SystemDictionaryFolder));

    const DictionaryFiles &Dictionary() const { return m_dictionary; }
    // Whether the dictionary loaded and Qt can convert to its encoding; loads it.
    bool Usable();
    // The encoding the dictionary names (its SET line), such as "UTF-8"; loads it.
    QString Encoding();

    // Words are taken in their SpelledForm: a word and its accelerated or
    // decomposed forms are one word here.
    // False for a word Hunspell knows, an ignored word, a word the
    // dictionary's encoding cannot hold, and everything when not Usable().
    bool IsMisspelt(QStringView word);
    // The misspelt ones of WordsToCheck(lines); a word followed by '.' is
    // right when Hunspell knows it with the period ("bzw.").
    QList<WordSpan> MisspeltWords(QStringView lines);
    // Hunspell's suggestions in its order, at most `limit`.
    QStringList Suggestions(QStringView word, int limit = 6);
    // How many words have their answer kept.
    qsizetype CachedWords() const { return m_misspelt.size(); }

    // The word is not misspelt any more for this object's life.
    void IgnoreAll(QStringView word);
    // Grows by one with each IgnoreAll that changes anything.
    int IgnoreGeneration() const { return m_ignoreGeneration; }

private:
    void Load();
    // The word in the dictionary's encoding; false when it cannot hold it.
    bool Encode(QStringView word, std::string &encoded) const;
    QString Decode(const std::string &bytes) const;

    DictionaryFiles m_dictionary;
    bool m_loaded = false;
    std::unique_ptr<Hunspell> m_hunspell;
    QByteArray m_encoding;      // Qt's name for it; empty when Qt has no converter
    QString m_declaredEncoding;
    QHash<QString, bool> m_misspelt;
    QSet<QString> m_ignored;
    int m_ignoreGeneration = 0;
};
