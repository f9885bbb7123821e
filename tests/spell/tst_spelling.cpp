// The spelling library: which dictionary the locale picks, which words are
// checked, and Hunspell behind its cache and encodings. Dictionaries are made
// by the tests in folders of their own; the Debian ones are used only where a
// case is about them.

#include "spell/dictionary.h"
#include "spell/spellchecker.h"
#include "spell/words.h"

#include "tests/support/fake_dictionary.h"

#include <hunspell.hxx>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Empty dictionary files: enough to be chosen.
void MakeFiles(const QString &folder, const QStringList &files)
{
    // Opening for writing creates the file, and the destructor closes it with nothing written. A
    // failed QVERIFY2 returns from this helper, not from the test that called it.
    for (const QString &name : files) {
        QFile file(folder + u'/' + name);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
    }
}

// Cuts the words out as they stand in the text, with any ampersand or combining mark inside the
// span. The spans must count from the start of the same text, since sliced() requires them to lie
// within it.
QStringList Texts(QStringView lines, const QList<WordSpan> &spans)
{
    QStringList texts;
    for (const WordSpan &span : spans)
        texts.append(lines.sliced(span.start, span.length).toString());
    return texts;
}

// What a folder holds: names, sizes and modification times.
QStringList Listing(const QString &folder)
{
    // QDirIterator promises no order, so the list is sorted before two of them are compared.
    // Hidden files and subfolders count too, and the time in milliseconds shows a file rewritten
    // at the same size.
    QStringList listing;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        listing.append(info.filePath() + u' ' + QString::number(info.size()) + u' '
                       + info.lastModified().toString(Qt::ISODateWithMs));
    }
    listing.sort();
    return listing;
}

const QString Debian = QString::fromLatin1(SystemDictionaryFolder);

// Hunspell's own suggestions for a word of a UTF-8 dictionary, all of them.
QStringList HunspellSuggestions(const DictionaryFiles &files, const QString &word)
{
    // A fresh Hunspell without the checker's cache or limit gives the list to compare with.
    // toStdString() yields UTF-8, which is why the dictionary has to be in UTF-8.
    Hunspell hunspell(QFile::encodeName(files.affix).constData(), QFile::encodeName(files.words).constData());
    QStringList suggestions;
    for (const std::string &s : hunspell.suggest(word.toStdString()))
        suggestions.append(QString::fromStdString(s));
    return suggestions;
}

} // namespace

// Checks the spelling library from the choice of a dictionary, through the splitting of lines into
// words, to the answers of a SpellChecker. QTest runs the slots in the order declared and feeds
// each test from the _data slot of its name. The tests make their dictionaries in temporary
// folders, apart from debianDictionaries, which reads installed ones. The environment variables
// set by the locale tests stay set, so a test that depends on them sets its own; the later ones
// hand the checker its file paths directly.
class tst_Spelling : public QObject
{
    Q_OBJECT

private slots:
    void dictionaryChoice_data();
    void dictionaryChoice();
    void localeVariables_data();
    void localeVariables();
    void checkerForLocale();

    void wordsToCheck_data();
    void wordsToCheck();
    void wordsOfSeveralLines();
    void spelledForm_data();
    void spelledForm();
    void suggestionKeepsTheAccelerator_data();
    void suggestionKeepsTheAccelerator();

    void utf8Dictionary_data();
    void utf8Dictionary();
    void suggestionsInHunspellsOrder();
    void koi8Dictionary();
    void latin1DictionaryLeavesOutWhatItCannotHold();
    void misspeltWordsOfALine();
    void misspeltWordsAsTheyStand_data();
    void misspeltWordsAsTheyStand();
    void answersAreKeptPerSpelledForm();
    void ignoreAll();
    void unknownEncodingChecksNothing();
    void missingFilesCheckNothing();
    void emptyFilesKnowNoWord();
    void debianDictionaries_data();
    void debianDictionaries();
};

void tst_Spelling::dictionaryChoice_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chosen");   // empty: none

    // In both languages a country other than the main one comes first by name: de_AT before de_DE,
    // en_GB before en_US. A choice by name order alone would therefore fail the rows that expect
    // the main country.
    const QStringList german{"de_AT.aff", "de_AT.dic", "de_CH.aff", "de_CH.dic", "de_DE.aff", "de_DE.dic",
                             "en_GB.aff", "en_GB.dic", "en_US.aff", "en_US.dic"};
    QTest::newRow("full match") << german << "de_AT.UTF-8" << "de_AT";
    QTest::newRow("full match, no codeset") << german << "de_CH" << "de_CH";
    QTest::newRow("modifier") << german << "de_DE@euro" << "de_DE";
    QTest::newRow("codeset and modifier") << german << "de_AT.ISO-8859-15@euro" << "de_AT";
    QTest::newRow("same language, main country first") << german << "de_LU.UTF-8" << "de_DE";
    // The main country cannot be had by doubling the language code as with de and DE: that would
    // give en_EN, which is not in the folder.
    QTest::newRow("English: the United States") << german << "en_AU.UTF-8" << "en_US";
    QTest::newRow("language only") << german << "de" << "de_DE";
    QTest::newRow("case of the country") << german << "de_ch.utf8" << "de_CH";
    // The files are made with de_CH first, so getting de_AT shows that the name decides and not
    // the order in which they were made.
    QTest::newRow("main country missing: by name")
        << QStringList{"de_CH.aff", "de_CH.dic", "de_AT.aff", "de_AT.dic"} << "de_LU.UTF-8" << "de_AT";
    QTest::newRow("main country missing: language alone first")
        << QStringList{"de_CH.aff", "de_CH.dic", "de.aff", "de.dic"} << "de_LU.UTF-8" << "de";
    QTest::newRow("other country of the language") << QStringList{"pt_BR.aff", "pt_BR.dic"} << "pt_PT.UTF-8" << "pt_BR";
    // A dictionary counts only with both of its files. The exact match de_AT has no word list, so
    // the choice goes on to de_DE as if de_AT were not there.
    QTest::newRow("only the affix file") << QStringList{"de_AT.aff", "de_DE.aff", "de_DE.dic"} << "de_AT.UTF-8" << "de_DE";
    QTest::newRow("only the word list") << QStringList{"de_AT.dic"} << "de_AT.UTF-8" << "";
    QTest::newRow("no dictionary of the language") << german << "fr_FR.UTF-8" << "";
    // The country DE fits the file, but the language has to match as a whole: dsb is not de.
    QTest::newRow("a longer language code is another language") << QStringList{"de_DE.aff", "de_DE.dic"} << "dsb_DE.UTF-8" << "";
    // C and POSIX name no language, with or without a codeset, so nothing is chosen although
    // dictionaries are there.
    QTest::newRow("C") << german << "C" << "";
    QTest::newRow("C.UTF-8") << german << "C.UTF-8" << "";
    QTest::newRow("POSIX") << german << "POSIX" << "";
    QTest::newRow("empty") << german << "" << "";
    QTest::newRow("none installed") << QStringList() << "de_DE.UTF-8" << "";
    // The files for de_DE exist, so an empty result shows that the name is turned down as a whole
    // and not stripped down to its last part.
    QTest::newRow("a path is no locale") << QStringList{"de_DE.aff", "de_DE.dic"} << "../de_DE" << "";
}

void tst_Spelling::dictionaryChoice()
{
    QFETCH(QStringList, files);
    QFETCH(QString, locale);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeFiles(folder.path(), files);

    const std::optional<DictionaryFiles> dictionary = ChooseDictionary(locale, folder.path());
    if (chosen.isEmpty()) {
        // On failure the message names the dictionary that was chosen though none should be. The
        // message is built on success too, so it must not dereference an empty optional.
        QVERIFY2(!dictionary, qPrintable(dictionary ? dictionary->name : QString()));
        return;
    }
    QVERIFY(dictionary);
    QCOMPARE(dictionary->name, chosen);
    // The folder is put in front with a single slash, and both paths share the chosen name, which
    // can differ from the locale: de_LU.UTF-8 gives de_DE.aff and de_DE.dic.
    QCOMPARE(dictionary->affix, folder.path() + u'/' + chosen + QStringLiteral(".aff"));
    QCOMPARE(dictionary->words, folder.path() + u'/' + chosen + QStringLiteral(".dic"));
}

void tst_Spelling::localeVariables_data()
{
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("ctype");
    QTest::addColumn<QString>("locale");

    QTest::newRow("LC_ALL first") << "de_DE.UTF-8" << "en_US.UTF-8" << "fr_FR.UTF-8" << "" << "de_DE.UTF-8";
    QTest::newRow("then LC_MESSAGES") << "" << "en_US.UTF-8" << "fr_FR.UTF-8" << "" << "en_US.UTF-8";
    QTest::newRow("then LANG") << "" << "" << "fr_FR.UTF-8" << "" << "fr_FR.UTF-8";
    // LC_CTYPE sets how characters are classified and encoded, not the language of messages. A
    // Russian LC_CTYPE beside a French LANG must still give French.
    QTest::newRow("LC_CTYPE is not the language") << "" << "" << "fr_FR.UTF-8" << "ru_RU.UTF-8" << "fr_FR.UTF-8";
    // The result is an empty string here, for which the "empty" row of dictionaryChoice expects no
    // dictionary.
    QTest::newRow("none") << "" << "" << "" << "" << "";
}

void tst_Spelling::localeVariables()
{
    QFETCH(QString, all);
    QFETCH(QString, messages);
    QFETCH(QString, lang);
    QFETCH(QString, ctype);
    // Empty values stand for unset ones; each row is tried both ways.
    for (bool unset : {true, false}) {
        // On the first pass an empty value removes the variable, on the second it is set to an
        // empty string. Both must fall through to the next variable. All four are written on each
        // pass, so nothing of the caller's environment or of the row before remains.
        const auto set = [unset](const char *name, const QString &value) {
            if (value.isEmpty() && unset)
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        };
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
        set("LC_CTYPE", ctype);
        QTEST(SpellingLocale(), "locale");
    }
}

void tst_Spelling::checkerForLocale()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeFiles(folder.path(), {"de_DE.aff", "de_DE.dic"});
    // LC_ALL decides in this test. The other two are removed so that the result rests neither on
    // the environment the test was started in nor on the last row of localeVariables.
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANG");

    // The folder holds only de_DE, so the Austrian locale has to go through the fallback to the
    // main country. The files are empty, which is enough for a checker to be made.
    qputenv("LC_ALL", "de_AT.UTF-8");
    const std::unique_ptr<SpellChecker> german = SpellChecker::ForLocale(folder.path());
    QVERIFY(german);
    QCOMPARE(german->Dictionary().name, QStringLiteral("de_DE"));

    // A null pointer stands for "no checker" in two different cases: a locale that names no
    // language, and a language without a dictionary in the folder.
    qputenv("LC_ALL", "C.UTF-8");
    QVERIFY(!SpellChecker::ForLocale(folder.path()));
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QVERIFY(!SpellChecker::ForLocale(folder.path()));
}

void tst_Spelling::wordsToCheck_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    // A line is split at semicolons, and the words come from the third field alone. Here the first
    // field is empty, "Menu.File" is the second and "Shown here" the fourth.
    QTest::newRow("text field only") << ";Menu.File;Open a file;Shown here" << QStringList{"Open", "a", "file"};
    QTest::newRow("prefix, keyword and info left out") << "Prefx;Kewyord;Txet;Inffo" << QStringList{"Txet"};
    QTest::newRow("fields after the info") << ";K;Text;Info;more;words" << QStringList{"Text"};
    QTest::newRow("no info field") << ";K;The text" << QStringList{"The", "text"};
    // With fewer than two semicolons there is no third field and so nothing to check, however much
    // the line looks like text.
    QTest::newRow("keyword only") << ";Keyword" << QStringList();
    QTest::newRow("no separator") << "Just some words" << QStringList();
    QTest::newRow("empty text field") << ";K;;Info words" << QStringList();
    QTest::newRow("umlauts and sharp s") << ";K;Größe ändern, Übersetzung;I" << QStringList{"Größe", "ändern", "Übersetzung"};
    QTest::newRow("Cyrillic") << ";K;Открыть файл;I" << QStringList{"Открыть", "файл"};
    QTest::newRow("apostrophe inside a word") << ";K;Don't stop;I" << QStringList{"Don't", "stop"};
    QTest::newRow("hyphen splits") << ";K;well-known;I" << QStringList{"well", "known"};
    QTest::newRow("punctuation") << ";K;Yes! (No) \"maybe\"?;I" << QStringList{"Yes", "No", "maybe"};
    // A digit anywhere takes out the whole word, not just the digit: "3rd" leaves no "rd" behind.
    // What remains are the three "and".
    QTest::newRow("words with a digit") << ";K;Win32 and 3rd and 42 and x86;I" << QStringList{"and", "and", "and"};
    // Words wholly in capitals are passed over, down to the single letter "I". A single small
    // letter is checked, as the "a" in the first row shows.
    QTest::newRow("capitals only") << ";K;OK, the USA and I;I" << QStringList{"the", "and"};
    QTest::newRow("capital first is checked") << ";K;Datei ÖFFNEN Öffnen;I" << QStringList{"Datei", "Öffnen"};
    QTest::newRow("dots") << ";K;see readme.txt or www.example.org, e.g. here;I" << QStringList{"see", "or", "here"};
    QTest::newRow("dot in front") << ";K;the .bashrc file;I" << QStringList{"the", "file"};
    QTest::newRow("sentence end is no dot in a word") << ";K;End. Next;I" << QStringList{"End", "Next"};
    QTest::newRow("underscores") << ";K;set max_size now;I" << QStringList{"set", "now"};
    QTest::newRow("addresses") << ";K;mail user@example.org or @team now;I" << QStringList{"mail", "or", "now"};
    // The letters of a placeholder are no words: without this rule "%5.2f" could leave an "f" and
    // "%1$s" an "s".
    QTest::newRow("printf placeholders") << ";K;%s has %5.2f and %1$s;I" << QStringList{"has", "and"};
    // A placeholder ends at its conversion letter, and the word glued to it is checked from the
    // next letter: "%dfoo" gives "foo", not "dfoo".
    QTest::newRow("placeholder glued to a word") << ";K;%sFile %dfoo;I" << QStringList{"File", "foo"};
    QTest::newRow("numbered placeholders") << ";K;%1 of %2, %12 items;I" << QStringList{"of", "items"};
    QTest::newRow("braces") << ";K;{0} of {name} and {count:N2};I" << QStringList{"of", "and"};
    // In the line these are a backslash and a letter, two characters. The letter belongs to the
    // escape; otherwise the second word would come out as "nSecond".
    QTest::newRow("escapes") << ";K;First\\nSecond\\tThird\\rEnd;I" << QStringList{"First", "Second", "Third", "End"};
    // The line holds two backslashes before "new". They form one escaped backslash, so the n is
    // not part of an escape and stays with its word. The lone capital "C" is passed over like
    // other words in capitals.
    QTest::newRow("literal backslash keeps the n") << ";K;C:\\\\new;I" << QStringList{"new"};
    QTest::newRow("literal percent") << ";K;100%% sure;I" << QStringList{"sure"};
    // The number reaches across the percent sign and takes the word with it. Read as printf
    // placeholders instead, "%i" and "%o" would leave "ge" and "ff" to be checked.
    QTest::newRow("joined to a number by a percent sign")
        << ";K;100%ige Sicherheit, 50%iger Rabatt, 50%off;I" << QStringList{"Sicherheit", "Rabatt"};
    QTest::newRow("joined to a number") << ";K;3D und x64 und 2fach;I" << QStringList{"und", "und"};
    // Only a number joins the word after a percent sign to it: between two
    // words both are checked.
    QTest::newRow("percent sign between words") << ";K;Fehler%Warnung, 100%ige Datei%Ordner;I"
                                                << QStringList{"Fehler", "Warnung", "Datei", "Ordner"};
    // The space ends the joining. It must not be read as printf's space flag either, since "% s"
    // would then be a placeholder and leave "icher".
    QTest::newRow("percent sign after a word's number") << ";K;zu 100% sicher;I" << QStringList{"zu", "sicher"};
    // The ampersand neither splits the word nor drops out of the span, so the span covers what has
    // to be replaced in the text. SpelledForm takes the ampersand out before the word is looked
    // up.
    QTest::newRow("accelerator inside a word") << ";K;Ö&ffnen;I" << QStringList{"Ö&ffnen"};
    QTest::newRow("accelerator in front of a word") << ";K;&Datei speichern;I" << QStringList{"&Datei", "speichern"};
    QTest::newRow("accelerator before the last letter") << ";K;Speicher&n;I" << QStringList{"Speicher&n"};
    QTest::newRow("literal ampersand splits") << ";K;Drag && Drop, Fehler&&Warnung;I"
                                                 << QStringList{"Drag", "Drop", "Fehler", "Warnung"};
    // Ampersands are paired from the left: the first two are a literal one and split the words,
    // the third marks the N and belongs to "Nein".
    QTest::newRow("literal ampersand, then an accelerator") << ";K;Ja&&&Nein;I" << QStringList{"Ja", "&Nein"};
    // An ampersand with no letter after it marks nothing, so it stays outside the span, whether a
    // space or the end of the field follows.
    QTest::newRow("lone ampersand") << ";K;Suchen & Ersetzen, Datei&;I" << QStringList{"Suchen", "Ersetzen", "Datei"};
    // U+0308 and U+0300 are combining marks, not letters. A split at everything that is no letter
    // would break the first word into "Gro" and "ße".
    QTest::newRow("decomposed letter stays in its word") << ";K;Gro\u0308ße a\u0300;I"
                                                            << QStringList{"Gro\u0308ße", "a\u0300"};
    // The period stays outside the span even where it belongs to the abbreviation. "z.B." has a
    // dot between letters and is left out whole.
    QTest::newRow("abbreviation: the word before its period") << ";K;bzw. Nr. z.B. usw.;I" << QStringList{"bzw", "Nr", "usw"};
    // The scripts from here on have no upper and lower case. A rule for capitals that merely
    // compared a word with its upper-case form would pass over all of these words.
    QTest::newRow("Hebrew") << ";K;שלום עולם;I" << QStringList{"שלום", "עולם"};
    QTest::newRow("Arabic") << ";K;مرحبا بالعالم;I" << QStringList{"مرحبا", "بالعالم"};
    // Some Thai vowels are written as combining marks above the consonant, so these words too stay
    // whole only if marks count as part of them.
    QTest::newRow("Thai") << ";K;สวัสดี ครับ;I" << QStringList{"สวัสดี", "ครับ"};
    QTest::newRow("Korean") << ";K;안녕 세계;I" << QStringList{"안녕", "세계"};
    QTest::newRow("Japanese katakana") << ";K;ファイル データ;I" << QStringList{"ファイル", "データ"};
}

void tst_Spelling::wordsToCheck()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(Texts(line, WordsToCheck(line)), words);
}

void tst_Spelling::wordsOfSeveralLines()
{
    // CR between the lines of a pane's text; a paragraph of the document can
    // hold line separators.
    const QString text = QStringLiteral(";K1;One two;Info\r;K2;three\r\rfour;five;six\u2028;K3;seven;eight\n;K4;nine");
    // CR, U+2028 and LF each start a new line with its fields counted afresh. The empty line
    // between two CRs gives nothing, and in "four;five;six" only "six" is the text field.
    const QList<WordSpan> spans = WordsToCheck(text);
    QCOMPARE(Texts(text, spans), (QStringList{"One", "two", "three", "six", "seven", "nine"}));
    // Positions count from the start of the whole text, not of each line: ";K1;" takes up 0 to 3,
    // so "One" is at 4. The last span shows the same far from the start, where "nine" is the final
    // four characters.
    QCOMPARE(spans.first(), (WordSpan{4, 3}));
    QCOMPARE(spans.last(), (WordSpan{text.size() - 4, 4}));
}

void tst_Spelling::spelledForm_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("form");

    QTest::newRow("plain") << "Datei" << "Datei";
    // The spelled form is what the dictionary is asked for. The mark is taken out, and letters are
    // composed, so "O" with U+0308 becomes the one character "Ö".
    QTest::newRow("accelerator inside") << "Ö&ffnen" << "Öffnen";
    QTest::newRow("accelerator in front") << "&Datei" << "Datei";
    QTest::newRow("decomposed") << "O\u0308ffnen" << "Öffnen";
    QTest::newRow("decomposed, accelerator after it") << "O\u0308&ffnen" << "Öffnen";
    // Only a single ampersand with a letter after it is an accelerator. A doubled one and one at
    // the end of the word stay in the form.
    QTest::newRow("literal ampersand stays") << "a&&b" << "a&&b";
    QTest::newRow("ampersand at the end stays") << "Datei&" << "Datei&";
}

void tst_Spelling::spelledForm()
{
    QFETCH(QString, word);
    QTEST(SpelledForm(word), "form");
}

void tst_Spelling::suggestionKeepsTheAccelerator_data()
{
    QTest::addColumn<QString>("was");
    QTest::addColumn<QString>("suggestion");
    QTest::addColumn<QString>("put");

    QTest::newRow("no accelerator") << "Datie" << "Datei" << "Datei";
    QTest::newRow("letter in the same place") << "Ö&ffnen" << "Öffnen" << "Ö&ffnen";
    QTest::newRow("first letter") << "&Datie" << "Datei" << "&Datei";
    // The marked letter is looked for without regard to case: the f finds the F of "Fehler", and
    // the suggestion's own capital is kept.
    QTest::newRow("first letter, other case") << "&fehlr" << "Fehler" << "&Fehler";
    // The marked r is at index 4 in the old word and at index 5 in "Fehler". The mark follows the
    // letter, not the index, and goes in front of the last r.
    QTest::newRow("last letter, after an insertion") << "Fehl&r" << "Fehler" << "Fehle&r";
    QTest::newRow("letter moved") << "Dat&ie" << "Datei" << "Date&i";
    // "Feier" has no h, so there is nothing to mark, and the suggestion is put in without an
    // accelerator rather than with one on another letter.
    QTest::newRow("letter gone: dropped") << "Fe&hlr" << "Feier" << "Feier";
    QTest::newRow("decomposed word") << "Gro\u0308&sse" << "Größe" << "Größe";
    // The mark is before the second s, index 4 once the o and its diaeresis are composed. "Grosse"
    // has an s at 3 and at 4, and the one at 4 gets the mark, not the first one found.
    QTest::newRow("decomposed word, letter kept") << "Gro\u0308s&se" << "Grosse" << "Gros&se";
}

void tst_Spelling::suggestionKeepsTheAccelerator()
{
    QFETCH(QString, was);
    QFETCH(QString, suggestion);
    QTEST(WithAccelerator(was, suggestion), "put");
}

void tst_Spelling::utf8Dictionary_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("misspelt");

    QTest::newRow("known") << "Datei" << false;
    QTest::newRow("known with umlauts") << "Größe" << false;
    // The list holds only "öffnen" in small letters. Hunspell accepts it with a capital first
    // letter, which has to work outside ASCII as well.
    QTest::newRow("known, capital first") << "Öffnen" << false;
    QTest::newRow("unknown") << "Dtei" << true;
    QTest::newRow("umlaut missing") << "Grosse" << true;
    QTest::newRow("umlaut written out") << "Oeffnen" << true;
}

void tst_Spelling::utf8Dictionary()
{
    QFETCH(QString, word);
    QFETCH(bool, misspelt);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "de_DE", "UTF-8", "enrtaisdöüäß", {"Datei", "Größe", "öffnen"});
    // The checker gets its name and paths directly, so neither the locale nor the choice of a
    // dictionary has a part in the result.
    SpellChecker checker({"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")});
    QVERIFY(checker.Usable());
    QCOMPARE(checker.Encoding(), QStringLiteral("UTF-8"));
    QCOMPARE(checker.IsMisspelt(word), misspelt);
    // Kept: asked again, the same answer and still one word in the cache.
    QCOMPARE(checker.CachedWords(), 1);
    QCOMPARE(checker.IsMisspelt(word), misspelt);
    QCOMPARE(checker.CachedWords(), 1);
}

void tst_Spelling::suggestionsInHunspellsOrder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The many words close to "Datie" are there to make Hunspell offer more than six suggestions.
    // With fewer, the default limit could not be told from the full list.
    MakeDictionary(folder.path(), "de_DE", "UTF-8", "enrtaisdöüäß",
                   {"Größe", "Grüße", "Datei", "Dateien", "Date", "Daten", "Dating", "Dateiname", "Latein", "Kartei",
                    "Dati", "Datier", "Datien", "Daties", "Datae", "Datte", "Datse"});
    const DictionaryFiles files{"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")};
    SpellChecker checker(files);
    // value(0) gives an empty string for an empty list, so a missing suggestion fails the
    // comparison instead of running into an assertion.
    QCOMPARE(checker.Suggestions(u"Grösse").value(0), QStringLiteral("Größe"));
    const QStringList hunspell = HunspellSuggestions(files, QStringLiteral("Datie"));
    QVERIFY2(hunspell.size() > 6, qPrintable(hunspell.join(u',')));
    QCOMPARE(hunspell.first(), QStringLiteral("Datei"));
    // A limit above the number of suggestions gives Hunspell's full list in its own order. A
    // smaller one cuts the list at the end, and without an argument the limit is six.
    QCOMPARE(checker.Suggestions(u"Datie", 100), hunspell);
    QCOMPARE(checker.Suggestions(u"Datie", 1), QStringList{"Datei"});
    QCOMPARE(checker.Suggestions(u"Datie"), hunspell.first(6));
    // Asked in the word's spelled form.
    QCOMPARE(checker.Suggestions(u"Dat&ie"), hunspell.first(6));
    QCOMPARE(checker.Suggestions(u"Gro\u0308sse").value(0), QStringLiteral("Größe"));
}

void tst_Spelling::koi8Dictionary()
{
    // A Russian dictionary in KOI8-R, as older packages shipped them.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "ru_RU", "KOI8-R", "оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё",
                   {"привет", "файл", "открыть"});
    SpellChecker checker({"ru_RU", folder.filePath("ru_RU.aff"), folder.filePath("ru_RU.dic")});
    QVERIFY(checker.Usable());
    QCOMPARE(checker.Encoding(), QStringLiteral("KOI8-R"));
    // The word has to reach Hunspell in the dictionary's own encoding: its UTF-8 bytes would match
    // no entry of a KOI8-R list and make a right word look wrong.
    QVERIFY(!checker.IsMisspelt(u"привет"));
    QVERIFY(!checker.IsMisspelt(u"Файл"));
    QVERIFY(checker.IsMisspelt(u"превет"));
    // This covers the way back as well, since Hunspell's suggestion arrives in KOI8-R bytes and
    // has to become Unicode again.
    QCOMPARE(checker.Suggestions(u"превет").value(0), QStringLiteral("привет"));
    // KOI8-R has no umlauts: not checked, so not misspelt.
    QVERIFY(!checker.IsMisspelt(u"Größe"));
    QVERIFY(checker.Suggestions(u"Größe").isEmpty());
}

void tst_Spelling::latin1DictionaryLeavesOutWhatItCannotHold()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "de_DE", "ISO-8859-1", "enrtaisdöüäß", {"Größe", "Datei"});
    SpellChecker checker({"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")});
    QVERIFY(checker.Usable());
    // Asked for as ISO-8859-1, the encoding is reported the way Hunspell spells it, without the
    // first hyphen.
    QCOMPARE(checker.Encoding(), QStringLiteral("ISO8859-1"));
    QVERIFY(!checker.IsMisspelt(u"Größe"));
    // This word fits into Latin-1 and is merely not in the list, so it is reported. The words
    // below hold characters the encoding lacks; they cannot be asked and so do not count as
    // misspelt.
    QVERIFY(checker.IsMisspelt(u"Gröse"));
    QVERIFY(!checker.IsMisspelt(u"Größeſ"));   // long s: not in Latin-1
    QVERIFY(!checker.IsMisspelt(u"Фaйл"));
}

void tst_Spelling::misspeltWordsOfALine()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "en_US", "UTF-8", "esiarntolcdugmfphbyvkw", {"Open", "a", "file", "the"});
    SpellChecker checker({"en_US", folder.filePath("en_US.aff"), folder.filePath("en_US.dic")});
    // Three wrong words lie outside the text field and are not looked at: "Opne", "Fiel" and
    // "Infoo". Inside it, "%s" is a placeholder and "FILE" is all capitals, which leaves "fiel"
    // and "teh" as the unknown ones.
    const QString line = QStringLiteral("Opne;Fiel;Open a fiel, %s teh FILE;Infoo");
    QCOMPARE(Texts(line, checker.MisspeltWords(line)), (QStringList{"fiel", "teh"}));
}

void tst_Spelling::misspeltWordsAsTheyStand_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("misspelt");

    QTest::newRow("accelerator inside a right word") << ";K;Ö&ffnen &Datei Spei&chern;I" << QStringList();
    // The spans returned are those of the text, ampersand included, although the dictionary was
    // asked for "Öfnen" and "Dtei".
    QTest::newRow("accelerator inside a wrong word") << ";K;Ö&fnen &Dtei;I" << QStringList{"Ö&fnen", "&Dtei"};
    QTest::newRow("decomposed right word") << ";K;Gro\u0308ße O\u0308ffnen;I" << QStringList();
    QTest::newRow("decomposed wrong word") << ";K;Gro\u0308se;I" << QStringList{"Gro\u0308se"};
    // The list holds "bzw.", "usw." and "Nr." with their periods, while the spans end before them.
    // A word that is unknown by itself is therefore right if it is known together with the period
    // that follows it.
    QTest::newRow("abbreviations known with their period") << ";K;bzw. usw. Nr. 5, z.B. hier;I" << QStringList();
    QTest::newRow("abbreviation without its period") << ";K;bzw, usw;I" << QStringList{"bzw", "usw"};
    // Both words have a period after them. "Datei" is known without it, "Dtei" in neither form,
    // and the span reported still leaves the period out.
    QTest::newRow("a word that is wrong with and without a period") << ";K;Dtei. Datei.;I" << QStringList{"Dtei"};
    QTest::newRow("numbers joined by a percent sign") << ";K;100%ige 50%iger 3D;I" << QStringList();
}

void tst_Spelling::misspeltWordsAsTheyStand()
{
    QFETCH(QString, line);
    QFETCH(QStringList, misspelt);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "de_DE", "UTF-8", "enrtaisdöüäß",
                   {"Öffnen", "Datei", "Speichern", "Größe", "bzw.", "usw.", "Nr.", "hier"});
    SpellChecker checker({"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")});
    QCOMPARE(Texts(line, checker.MisspeltWords(line)), misspelt);
}

void tst_Spelling::answersAreKeptPerSpelledForm()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "de_DE", "ISO-8859-1", "enrtaisdöüäß", {"Größe", "Datei"});
    SpellChecker checker({"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")});
    QVERIFY(!checker.IsMisspelt(u"Größe"));
    QCOMPARE(checker.CachedWords(), 1);
    // Latin-1 holds no combining mark: only the composed form can be asked.
    QVERIFY(!checker.IsMisspelt(u"Gro\u0308ße"));
    // This is the third way to write the same word. All three come down to "Größe", so the cache
    // still holds one entry.
    QVERIFY(!checker.IsMisspelt(u"Grö&ße"));
    QCOMPARE(checker.CachedWords(), 1);
    QVERIFY(checker.IsMisspelt(u"Gro\u0308se"));
    QVERIFY(checker.IsMisspelt(u"Gröse"));
    // One entry is for "Größe" and one for "Gröse", each asked in more than one form.
    QCOMPARE(checker.CachedWords(), 2);
    // Ignored in one form, ignored in all.
    checker.IgnoreAll(u"Grö&se");
    QVERIFY(!checker.IsMisspelt(u"Gro\u0308se"));
}

void tst_Spelling::ignoreAll()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeDictionary(folder.path(), "en_US", "UTF-8", "esiarntolcdugmfphbyvkw", {"file"});
    // Taken after the dictionary is written and before the checker exists, so any difference later
    // on would come from the checker.
    const QStringList before = Listing(folder.path());
    SpellChecker checker({"en_US", folder.filePath("en_US.aff"), folder.filePath("en_US.dic")});
    // Asking first puts the answer "misspelt" into the cache. IgnoreAll has to win over that kept
    // answer, not just over a new lookup.
    QVERIFY(checker.IsMisspelt(u"fiel"));
    const int generation = checker.IgnoreGeneration();
    checker.IgnoreAll(QStringLiteral("fiel"));
    QCOMPARE(checker.IgnoreGeneration(), generation + 1);
    QVERIFY(!checker.IsMisspelt(u"fiel"));
    // Exactly that word.
    QVERIFY(checker.IsMisspelt(u"Fiel"));
    QVERIFY(checker.IsMisspelt(u"fiell"));
    checker.IgnoreAll(QStringLiteral("fiel"));
    // Ignoring the same word again changes no answer, so the generation stays where it is.
    QCOMPARE(checker.IgnoreGeneration(), generation + 1);
    // Nothing written: the dictionary folder is as it was, and the next
    // checker knows nothing of it.
    QCOMPARE(Listing(folder.path()), before);
    SpellChecker next({"en_US", folder.filePath("en_US.aff"), folder.filePath("en_US.dic")});
    QVERIFY(next.IsMisspelt(u"fiel"));
}

void tst_Spelling::unknownEncodingChecksNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile affix(folder.filePath("xx_XX.aff"));
    QVERIFY(affix.open(QIODevice::WriteOnly));
    affix.write("SET NO-SUCH-ENCODING\n");
    // Closing writes the buffered bytes out. The checker opens the files by name and would
    // otherwise find them empty.
    affix.close();
    QFile list(folder.filePath("xx_XX.dic"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A Hunspell word list starts with the number of its words, here one.
    list.write("1\nword\n");
    list.close();
    SpellChecker checker({"xx_XX", affix.fileName(), list.fileName()});
    QVERIFY(!checker.Usable());
    // "wrod" is not in the list, so a working checker would report it. Without a usable encoding
    // each question gets the harmless answer: not misspelt, no suggestions, no spans.
    QVERIFY(!checker.IsMisspelt(u"wrod"));
    QVERIFY(checker.Suggestions(u"wrod").isEmpty());
    QVERIFY(checker.MisspeltWords(u";K;wrod;I").isEmpty());
}

void tst_Spelling::missingFilesCheckNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Nothing was made in the folder, so both paths lead nowhere. ChooseDictionary would not offer
    // such a pair; the constructor is given it directly.
    SpellChecker checker({"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")});
    QVERIFY(!checker.Usable());
    QVERIFY(!checker.IsMisspelt(u"Dtei"));
}

void tst_Spelling::emptyFilesKnowNoWord()
{
    // A broken package: both files there, both empty.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MakeFiles(folder.path(), {"de_DE.aff", "de_DE.dic"});
    SpellChecker checker({"de_DE", folder.filePath("de_DE.aff"), folder.filePath("de_DE.dic")});
    // Unlike missing files, empty ones leave the checker usable. It then knows no word, so even a
    // right one like "Datei" is reported.
    QVERIFY(checker.Usable());
    QVERIFY(checker.IsMisspelt(u"Datei"));
    QVERIFY(!checker.IsMisspelt(u"Größeſ"));   // Hunspell's default encoding, Latin-1, has no long s
    QCOMPARE(checker.Suggestions(u"Datei"), QStringList());
}

void tst_Spelling::debianDictionaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("firstSuggestion");

    QTest::newRow("de_DE") << "de_DE" << "Übersetzung" << "Übersetzng" << "Übersetzung";
    QTest::newRow("en_US") << "en_US" << "translation" << "translaton" << "translation";
    // Here the wrong word is not a misspelling of the right one: its suggestion is a different
    // word, so the last column has to be given separately.
    QTest::newRow("ru_RU") << "ru_RU" << "перевод" << "ошибкаа" << "ошибка";
}

void tst_Spelling::debianDictionaries()
{
    QFETCH(QString, name);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    QFETCH(QString, firstSuggestion);
    const DictionaryFiles files{name, Debian + u'/' + name + QStringLiteral(".aff"), Debian + u'/' + name + QStringLiteral(".dic")};
    QFile affix(files.affix);
    // The tests must also run where these packages are not installed, so a missing file skips the
    // row instead of failing it. The affix file stays open for the loop below.
    if (!affix.open(QIODevice::ReadOnly) || !QFileInfo::exists(files.words))
        QSKIP(qPrintable(QStringLiteral("%1 is not installed here").arg(name)));
    // The encoding the affix file names, whichever Debian chose.
    QString declared;
    while (!affix.atEnd()) {
        const QByteArray line = affix.readLine().trimmed();
        // The affix file names its encoding in a line such as "SET UTF-8". Four characters are cut
        // off the front, which leaves "UTF-8", and reading stops at the first such line.
        if (line.startsWith("SET ")) {
            declared = QString::fromLatin1(line.mid(4).trimmed());
            break;
        }
    }
    // If no such line was found, the row stops here instead of comparing the checker's encoding
    // with an empty name.
    QVERIFY(!declared.isEmpty());

    SpellChecker checker(files);
    QVERIFY(checker.Usable());
    QCOMPARE(checker.Encoding(), declared);
    QVERIFY(!checker.IsMisspelt(right));
    QVERIFY(checker.IsMisspelt(wrong));
    QCOMPARE(checker.Suggestions(wrong).value(0), firstSuggestion);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Spelling)
#include "tst_spelling.moc"
