/*
 * Tests the quality checks on translations in two layers: first as plain functions that take a
 * Source text and its translation, then through a TranslationStatuses model that turns their
 * findings into line statuses and reasons. The model tests keep the lines in a Texts object and
 * hand the model a reader into it, so a test first changes the stored lines and then tells the
 * model with Replace. Expected values are either written out by hand or, for random edits, taken
 * from a second model that computes everything from the whole texts. Each model test builds its
 * own Texts and models, so nothing carries over from one test to the next.
 */
#include "analysis/checks.h"
#include "analysis/reasons.h"
#include "analysis/statuses.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Both sides as lists of lines, read by the model as a pane's lines are.
struct Texts {
    // Each side starts as one empty line, not as no lines, because splitting an empty text also
    // gives one empty string. A model recomputed from two empty texts therefore matches a fresh
    // Texts, and the first real line has to replace that empty one.
    QStringList lines[2] = {{QString()}, {QString()}};

    // The returned function holds a pointer to this object and looks up the line at the moment of
    // the call. The Texts must outlive the model using it and stay where it is in memory. Since
    // the reader sees the current content, the lines have to be updated before the model is told
    // of an edit.
    TranslationStatuses::LineReader Reader()
    {
        return [this](Side side, qsizetype line) { return lines[int(side)].at(line); };
    }
    void Set(const QString &source, const QString &destination)
    {
        // Splitting keeps empty parts, so "a\r\rb" gives three lines and a trailing separator
        // gives a last empty line. The separator is the same character as the QChar(13) passed to
        // Recompute, which keeps line numbers equal on both sides of the comparison.
        lines[0] = source.split(u'\r');
        lines[1] = destination.split(u'\r');
    }
};

// "-" for a line without a status, else the status's name.
QStringList StatusesOf(const TranslationStatuses &model, Side side)
{
    QStringList names;
    for (qsizetype line = 0; line < model.LineCount(side); ++line) {
        // A line without a status has an empty name. It gets a visible mark so that the list keeps
        // one entry per line and a failed comparison can be read by position.
        const QString name = StatusName(model.Status(side, line));
        names << (name.isEmpty() ? QStringLiteral("-") : name);
    }
    return names;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the slot of the same name without that ending. The test function then runs once per row. As the
// class with Q_OBJECT is defined in a source file, the generated moc code is included at the end.
class tst_checks : public QObject
{
    Q_OBJECT

private slots:
    void eachCheckHasItsRuleAndItsExceptions_data();
    void eachCheckHasItsRuleAndItsExceptions();
    void theTableNamesTheChecksInOrder();
    void failedChecksListEachInTheTablesOrder_data();
    void failedChecksListEachInTheTablesOrder();
    void aSwitchedOffCheckIsNotApplied();
    void aSameTextNeedsTranslationOnlyWithAWordOfTwoSmallLetters_data();
    void aSameTextNeedsTranslationOnlyWithAWordOfTwoSmallLetters();
    void translatedLinesThatFailAreWarnings_data();
    void translatedLinesThatFailAreWarnings();
    void editsWithChecksGiveWhatAFullComputationGives_data();
    void editsWithChecksGiveWhatAFullComputationGives();
    void ignoredWarningsLastUntilATextChanges_data();
    void ignoredWarningsLastUntilATextChanges();
    void anAcceptedSameTextLastsUntilATextChanges();
    void switchingChecksJudgesTheLinesAnew();
    void aLineLeavingItsGroupChangesThePartnersOfTheRest_data();
    void aLineLeavingItsGroupChangesThePartnersOfTheRest();
};

// Each row: the check, the two texts, and what the check finds (empty: quiet).
void tst_checks::eachCheckHasItsRuleAndItsExceptions_data()
{
    // QFETCH finds a column by its name and type, so both must agree with the variables in the
    // test function. The plain literals in the rows become QStrings read as UTF-8.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("difference");

    const QString A = QStringLiteral("Accelerator");
    QTest::newRow("accelerator: a literal ampersand") << A << "Save && close" << "Speichern && schließen" << "";
    QTest::newRow("accelerator: a lone ampersand") << A << "Salt & pepper" << "Salz & Pfeffer" << "";
    QTest::newRow("accelerator: on another letter") << A << "&Open" << "Ö&ffnen" << "";
    QTest::newRow("accelerator: on a non-ASCII letter") << A << "&Open" << "&Öffnen" << "";
    QTest::newRow("accelerator: entities are none") << A << "Fish &amp; chips &#123;" << "Fisch &amp; Pommes &#x7B;"
                                                    << "";
    QTest::newRow("accelerator: lost") << A << "&Preferences" << "Einstellungen"
                                       << "the Source has “&P”, the translation none";
    // The text has to be read in pairs: "&S" is an accelerator, while "&&" further on is a literal
    // ampersand. A count of bare ampersands would see three in the Source and two in the
    // translation and could not tell which one was lost.
    QTest::newRow("accelerator: lost behind a literal one") << A << "&Save && close" << "Speichern && schließen"
                                                            << "the Source has “&S”, the translation none";
    QTest::newRow("accelerator: added") << A << "Preferences" << "&Einstellungen"
                                        << "the translation has “&E”, the Source none";
    // More than one accelerator is a finding of its own, so the message lists those of the
    // translation and doesn't mention that the Source has one.
    QTest::newRow("accelerator: two in the translation")
        << A << "&Open" << "&Datei ö&ffnen" << "the translation has “&D” “&f”, more than one";
    // "&Ouml;" reads as an entity, not as an accelerator on O. The translation therefore counts as
    // having none, although an ampersand stands right before a letter.
    QTest::newRow("accelerator: an entity is not one") << A << "&Open" << "&Ouml;ffnen"
                                                       << "the Source has “&O”, the translation none";

    const QString E = QStringLiteral("End punctuation");
    QTest::newRow("end: three dots and an ellipsis") << E << "Loading..." << "Wird geladen…" << "";
    // A full stop after a final digit is accepted even though the Source has none: "2." is how
    // German writes an ordinal.
    QTest::newRow("end: an ordinal after a digit") << E << "Day 2" << "Tag 2." << "";
    QTest::newRow("end: inside brackets") << E << "(none)" << "(keine)" << "";
    // Closing quotes and spaces at the end are passed over on both sides before the punctuation is
    // compared. Here both texts come down to a full stop, although one ends with a space and the
    // other with a quote.
    QTest::newRow("end: behind closing quotes and space") << E << "Say \"Hello.\" " << "Sag „Hallo.“" << "";
    QTest::newRow("end: behind guillemets") << E << "Open “Files”?" << "Öffne »Dateien«?" << "";
    QTest::newRow("end: a Chinese full stop") << E << "Done." << "完成。" << "";
    QTest::newRow("end: a full-width question mark") << E << "Why?" << "为什么？" << "";
    QTest::newRow("end: an Arabic question mark") << E << "Why?" << "لماذا؟" << "";
    // The Greek question mark is written as an escape because Unicode normalisation turns U+037E
    // into an ordinary semicolon, which it also looks like on screen.
    QTest::newRow("end: a Greek question mark") << E << "Why?" << "Γιατί\u037E" << "";
    QTest::newRow("end: a Devanagari full stop") << E << "Done." << "हो गया।" << "";
    QTest::newRow("end: a full-width colon") << E << "Name:" << "名前：" << "";
    QTest::newRow("end: an exclamation added") << E << "No Fonts Found" << "Keine Schriftarten gefunden!"
                                               << "the Source ends with no punctuation, the translation with an "
                                                  "exclamation mark";
    QTest::newRow("end: a colon added") << E << "Rendering Mode" << "Darstellungsmodus:"
                                        << "the Source ends with no punctuation, the translation with a colon";
    QTest::newRow("end: a full stop lost") << E << "Saved." << "Gespeichert"
                                           << "the Source ends with a full stop, the translation with no punctuation";
    // Three dots count as one ellipsis, not as a full stop, and the message names them that way.
    QTest::newRow("end: a question for an ellipsis") << E << "Open..." << "Öffnen?"
                                                     << "the Source ends with an ellipsis, the translation with a "
                                                        "question mark";

    const QString N = QStringLiteral("Numbers");
    QTest::newRow("numbers: grouping marks") << N << "1,000 files" << "1.000 Dateien" << "";
    // Spaces between groups of three digits join them into one number. Read apart, "1 000 000"
    // would be three numbers against one in the Source.
    QTest::newRow("numbers: a space groups") << N << "1,000,000 bytes" << "1 000 000 octets" << "";
    QTest::newRow("numbers: an apostrophe groups") << N << "1,000" << "1'000" << "";
    QTest::newRow("numbers: decimal marks") << N << "1.5 MB" << "1,5 MB" << "";
    // The digits in "%1" and "%2" belong to the placeholders. They are left out of the numbers, so
    // neither side has any here.
    QTest::newRow("numbers: placeholders are none") << N << "%1 of %2 done" << "%1 von %2 erledigt" << "";
    QTest::newRow("numbers: in any order") << N << "From 3 to 10" << "Von 10 bis 3" << "";
    QTest::newRow("numbers: digits of another script") << N << "Page 12" << "صفحة ١٢" << "";
    // Leading zeros don't matter because the numbers are compared by value: 007 and 7 are both
    // seven. The same holds for digits of another script in the row above.
    QTest::newRow("numbers: by value") << N << "Agent 007" << "Agent 7" << "";
    QTest::newRow("numbers: one changed") << N << "Wait 10 seconds" << "Warte 5 Sekunden"
                                          << "the Source has “10”, the translation “5”";
    QTest::newRow("numbers: one lost") << N << "3 of 10" << "3 von" << "the Source has “10”, the translation none";
    QTest::newRow("numbers: one added") << N << "Files" << "2 Dateien" << "the translation has “2”, the Source none";
    // Numbers are matched one for one, not as a set. The Source has 10 twice and the translation
    // once, so one 10 is left without a partner and is reported as lost.
    QTest::newRow("numbers: once instead of twice") << N << "10 or 10" << "10 oder" << "the Source has “10”, the "
                                                                                         "translation none";

    const QString S = QStringLiteral("Spaces");
    QTest::newRow("spaces: single") << S << "Open file" << "Datei öffnen" << "";
    QTest::newRow("spaces: double in both") << S << "Open  file" << "Datei  öffnen" << "";
    QTest::newRow("spaces: double in the translation") << S << "Open file" << "Datei  öffnen"
                                                       << "the translation has two spaces in a row, the Source none";
    // A no-break space next to an ordinary one counts as two spaces in a row, although the two
    // characters differ.
    QTest::newRow("spaces: a space and a no-break space") << S << "Open file" << "Datei \u00A0öffnen"
                                                          << "the translation has two spaces in a row, the Source "
                                                             "none";

    const QString B = QStringLiteral("Brackets");
    QTest::newRow("brackets: the same") << B << "Open (read only) [x]" << "Öffnen [x] (schreibgeschützt)" << "";
    QTest::newRow("brackets: braces of placeholders are none") << B << "{0} files" << "Dateien: {0} " << "";
    QTest::newRow("brackets: a closing one lost") << B << "Open (read only)" << "Öffnen (schreibgeschützt"
                                                  << "the Source has 1 “)”, the translation 0";
    // Opening and closing brackets are counted apart, and so are round and square ones. Swapping
    // one pair for another thus gives four differences, joined by commas into a single finding.
    QTest::newRow("brackets: square for round") << B << "(x)" << "[x]"
                                                << "the Source has 1 “(”, the translation 0, the Source has 1 “)”, "
                                                   "the translation 0, the Source has 0 “[”, the translation 1, the "
                                                   "Source has 0 “]”, the translation 1";

    const QString D = QStringLiteral("Addresses");
    QTest::newRow("addresses: a mail address kept") << D << "Mail admin@example.org" << "E-Mail an admin@example.org"
                                                    << "";
    QTest::newRow("addresses: a URL kept, a full stop after it")
        << D << "See https://example.org/help." << "Siehe https://example.org/help" << "";
    QTest::newRow("addresses: www kept") << D << "Visit www.example.org!" << "Besuche www.example.org" << "";
    QTest::newRow("addresses: a URL changed") << D << "See https://example.org/help" << "Siehe https://example.de/hilfe"
                                              << "the translation lacks “https://example.org/help”";
    QTest::newRow("addresses: www changed") << D << "Visit www.example.org" << "Besuche www.beispiel.de"
                                            << "the translation lacks “www.example.org”";
    // Addresses are compared with regard to case, so "Admin@" doesn't stand in for "admin@".
    QTest::newRow("addresses: a mail address changed in case")
        << D << "Mail admin@example.org" << "E-Mail an Admin@example.org" << "the translation lacks “admin@example.org”";
    QTest::newRow("addresses: a lone at sign is none") << D << "Meet @ noon" << "Treffen @ Mittag" << "";

    const QString R = QStringLiteral("Repeated word");
    QTest::newRow("repeated: numbers") << R << "10 10" << "10 10" << "";
    QTest::newRow("repeated: numbers in prose") << R << "Score 10 to 10" << "Stand 10 10" << "";
    // A repetition is accepted if the Source repeats a word as well, even though the words
    // themselves differ between the languages.
    QTest::newRow("repeated: in the Source too") << R << "Bye bye" << "Tschüss tschüss" << "";
    QTest::newRow("repeated: not next to each other") << R << "the one and the other" << "der eine und der andere"
                                                      << "";
    QTest::newRow("repeated: separated by a comma") << R << "Yes, yes" << "Ja, ja" << "";
    QTest::newRow("repeated: placeholders are no words") << R << "%s %s" << "%s %s" << "";
    QTest::newRow("repeated: a word twice") << R << "Open the file" << "Öffne die die Datei"
                                            << "the translation has “die die”";
    // The two words are compared without regard to case, but the message quotes them as they stand
    // in the translation, here “Die die”.
    QTest::newRow("repeated: ignoring case") << R << "Open the file" << "Die die Datei öffnen"
                                             << "the translation has “Die die”";

    const QString I = QStringLiteral("Invisible character");
    // The zero-width joiner and non-joiner are part of correct spelling in some scripts, Persian
    // and Devanagari among them. These rows keep them from being reported like other invisible
    // characters.
    QTest::newRow("invisible: a zero-width non-joiner") << I << "Download" << "می\u200Cخواهم" << "";
    QTest::newRow("invisible: a zero-width joiner") << I << "Download" << "क्\u200Dष" << "";
    QTest::newRow("invisible: direction marks") << I << "Download" << "\u200Fتنزيل\u200E" << "";
    QTest::newRow("invisible: a tab") << I << "Name" << "Name\tx" << "";
    QTest::newRow("invisible: in the Source too") << I << "A\u200Bb" << "C\u200Bd" << "";
    QTest::newRow("invisible: a zero-width space") << I << "Download" << "Herunter\u200Bladen"
                                                   << "the translation has U+200B, the Source none";
    QTest::newRow("invisible: a byte order mark and an override") << I << "Download" << "La\uFEFFden\u202E"
                                                                  << "the translation has U+FEFF U+202E, the Source "
                                                                     "none";
    QTest::newRow("invisible: a control character") << I << "Download" << QStringLiteral("Laden") + QChar(0x7)
                                                    << "the translation has U+0007, the Source none";
    QTest::newRow("invisible: an isolate") << I << "Download" << "\u2067Laden" << "the translation has U+2067, the "
                                                                                   "Source none";

    const QString C = QStringLiteral("Capital letter");
    // The check works in one direction: a capital letter that the translation adds is accepted,
    // one that it loses is not.
    QTest::newRow("capital: lower to upper") << C << "open file" << "Datei öffnen" << "";
    QTest::newRow("capital: a script without case") << C << "Open" << "打开" << "";
    QTest::newRow("capital: behind a placeholder") << C << "%s Files" << "%s Dateien" << "";
    QTest::newRow("capital: behind punctuation") << C << "\"Open\"" << "„Öffnen“" << "";
    // The Source begins with a capital letter and the first letter of a word in the translation is
    // the small "v" of "von", yet this is accepted. Word order has moved the placeholder to the
    // front, so the two beginnings can't be compared.
    QTest::newRow("capital: the translation begins with a placeholder")
        << C << "Saved %1 of %2 files." << "%1 von %2 Dateien gespeichert." << "";
    QTest::newRow("capital: the translation begins with a number") << C << "Files: 3" << "3 dateien" << "";
    QTest::newRow("capital: lost behind a quote") << C << "\"Open\"" << "„öffnen“"
                                                  << "the Source begins with a capital letter, the translation with "
                                                     "“ö”";
    QTest::newRow("capital: lost") << C << "Open file" << "datei öffnen"
                                   << "the Source begins with a capital letter, the translation with “d”";
    // Here both texts begin with the placeholder, so the words behind it are compared after all.
    // The "s" of "%s" is not taken for the first letter; the "d" of "dateien" is.
    QTest::newRow("capital: lost behind a placeholder's letter") << C << "%s Files" << "%s dateien"
                                                                 << "the Source begins with a capital letter, the "
                                                                    "translation with “d”";
}

void tst_checks::eachCheckHasItsRuleAndItsExceptions()
{
    QFETCH(QString, check);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(QString, difference);

    const auto &checks = QualityChecks();
    // The check is looked up by its name, so these rows stay valid if the table's order changes.
    // That order has a test of its own.
    const auto entry = std::find_if(checks.begin(), checks.end(), [&](const auto &each) { return each.name == check; });
    // A failed QVERIFY leaves the test function at once, so a misspelt name in a row can't lead to
    // the end iterator being read below.
    QVERIFY(entry != checks.end());
    QVERIFY(entry->run);
    QCOMPARE(entry->run(source, translation), difference);
}

void tst_checks::theTableNamesTheChecksInOrder()
{
    const QStringList names = {"Accelerator",     "End punctuation",     "Numbers",        "Spaces",
                               "Brackets",        "Addresses",           "Repeated word", "Invisible character",
                               "Capital letter", "Inconsistent"};
    const auto &checks = QualityChecks();
    // The sizes are compared first, so that the loop can't index past the names and a check added
    // to the table without a name here fails the test.
    QCOMPARE(qsizetype(checks.size()), names.size());
    for (size_t i = 0; i < checks.size(); ++i) {
        QCOMPARE(checks[i].name.toString(), names[qsizetype(i)]);
        // The value of the enumerator has to be the position in the table. Inserting a check in
        // one of the two places and not in the other breaks this.
        QCOMPARE(int(checks[i].check), int(i));
    }
}

void tst_checks::failedChecksListEachInTheTablesOrder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QList<qsizetype>>("inconsistent");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a good translation") << "&Open %1 files..." << "%1 Dateien ö&ffnen…" << QList<qsizetype>{} << "";
    // The accelerator is missing here too, but an empty translation is one not yet written, so it
    // gives no findings.
    QTest::newRow("an empty translation is not checked") << "&Open" << "" << QList<qsizetype>{} << "";
    QTest::newRow("accelerator and end")
        << "&Preferences" << "Einstellungen!" << QList<qsizetype>{}
        << "Accelerator: the Source has “&P”, the translation none; End punctuation: the Source ends with no "
           "punctuation, the translation with an exclamation mark";
    QTest::newRow("capital before inconsistent")
        << "Open" << "öffnen" << QList<qsizetype>{12}
        << "Capital letter: the Source begins with a capital letter, the translation with “ö”; Inconsistent: line 12 "
           "translates the same Source text otherwise";
    // The reason names five lines and counts the rest. Of the seven given, 2 to 6 are named and 7
    // and 8 become "2 more".
    QTest::newRow("inconsistent with many")
        << "Open" << "Öffnen" << QList<qsizetype>{2, 3, 4, 5, 6, 7, 8}
        << "Inconsistent: lines 2, 3, 4, 5, 6 and 2 more translate the same Source text otherwise";
}

void tst_checks::failedChecksListEachInTheTablesOrder()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(QList<qsizetype>, inconsistent);
    QFETCH(QString, reason);

    const std::vector<qsizetype> others(inconsistent.begin(), inconsistent.end());
    const QList<CheckFinding> findings = FailedChecks(source, translation, AllChecks, others);
    QCOMPARE(FindingsText(findings), reason);
    QCOMPARE(FailsTextChecks(source, translation, AllChecks), !reason.isEmpty() && !reason.startsWith("Inconsistent"));
}

void tst_checks::aSwitchedOffCheckIsNotApplied()
{
    // These texts fail two checks, the lost accelerator and the added exclamation mark. With one
    // switched off, exactly the other must be left; with both off, nothing fails.
    const QString source = QStringLiteral("&Preferences");
    const QString translation = QStringLiteral("Einstellungen!");
    const QList<CheckFinding> findings =
        FailedChecks(source, translation, AllChecks & ~CheckBit(QualityCheck::Accelerator));
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings[0].check, QualityCheck::EndPunctuation);
    QVERIFY(!FailsTextChecks(source, translation,
                             AllChecks & ~CheckBit(QualityCheck::Accelerator) & ~CheckBit(QualityCheck::EndPunctuation)));
    QVERIFY(FailedChecks(u"Open", u"öffnen", AllChecks & ~CheckBit(QualityCheck::Inconsistent), {3}).size() == 1);
}

void tst_checks::aSameTextNeedsTranslationOnlyWithAWordOfTwoSmallLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("needs");

    QTest::newRow("A4") << "A4" << false;
    QTest::newRow("C3") << "C3" << false;
    QTest::newRow("V") << "V" << false;
    QTest::newRow("USB") << "USB" << false;
    QTest::newRow("%s") << "%s" << false;
    // "ld" would be two small letters in a row, but it belongs to the placeholder and is taken out
    // before words are looked for.
    QTest::newRow("%ld: a placeholder's letters are no word") << "%ld" << false;
    QTest::newRow("1.0") << "1.0" << false;
    QTest::newRow("words of one small letter each") << "A b C d" << false;
    QTest::newRow("Grantha") << "Grantha" << true;
    QTest::newRow("Name") << "Name" << true;
    QTest::newRow("a word among capitals") << "USB hub" << true;
    // There are two small letters in the text, "a" and "c", but no two of them stand side by side,
    // so it holds no such word.
    QTest::newRow("two small letters apart") << "aB-c" << false;
}

void tst_checks::aSameTextNeedsTranslationOnlyWithAWordOfTwoSmallLetters()
{
    QFETCH(QString, text);
    QFETCH(bool, needs);
    QCOMPARE(SameTextNeedsTranslation(text), needs);
}

void tst_checks::translatedLinesThatFailAreWarnings_data()
{
    // A line has the form ";keyword;text", and "\r" separates lines. Keywords pair a Destination
    // line with its Source line. The statuses column lists the Destination lines from first to
    // last.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("statuses");
    // The reason of the last Destination line.
    QTest::addColumn<QString>("reason");

    using L = QStringList;
    QTest::newRow("a lost accelerator") << ";A;&Preferences" << ";A;Einstellungen" << L{"Warning"}
                                        << "Accelerator: the Source has “&P”, the translation none";
    QTest::newRow("two checks, in the table's order")
        << ";A;No Fonts Found" << ";A;keine Schriftarten gefunden!" << L{"Warning"}
        << "End punctuation: the Source ends with no punctuation, the translation with an exclamation mark; Capital "
           "letter: the Source begins with a capital letter, the translation with “k”";
    // The four lines would all give findings or look odd to a check, but a warning is the weakest
    // status. A has the Source's text, B has lost its "%s" besides gaining a colon, and D has no
    // Source line. Only C, with nothing else wrong, becomes a warning.
    QTest::newRow("every other status wins") << ";A;&Open\r;B;Open %s\r;C;Rendering Mode"
                                             << ";A;&Open\r;B;Öffnen:\r;C;Darstellungsmodus:\r;D;Mehr!"
                                             << L{"Untranslated", "Mismatched", "Warning", "Unknown"}
                                             << "The Source has no line with this keyword";
    // The second line would fail the capital letter check, but it is already a duplicate. It also
    // doesn't count as another translation of "Open", or the first line would be warned as
    // inconsistent.
    QTest::newRow("a duplicate is not checked") << ";A;Open" << ";A;Öffnen\r;A;öffnen" << L{"-", "Duplicate"}
                                                << "The keyword is already on line 1";
    QTest::newRow("inconsistent: each names the other")
        << ";A;Open\r;B;Close\r;C;Open" << ";A;Öffnen\r;B;Schließen\r;C;Aufmachen" << L{"Warning", "-", "Warning"}
        << "Inconsistent: line 1 translates the same Source text otherwise";
    QTest::newRow("inconsistent: the same translations agree")
        << ";A;Open\r;B;Open\r;C;Open" << ";A;Öffnen\r;B;Öffnen\r;C;Aufmachen" << L{"Warning", "Warning", "Warning"}
        << "Inconsistent: lines 1, 2 translate the same Source text otherwise";
    QTest::newRow("inconsistent: untranslated lines are not compared")
        << ";A;Open\r;B;Open" << ";A;Öffnen\r;B;Open" << L{"-", "Untranslated"} << "The text is the Source's text";
    QTest::newRow("inconsistent: a Source text that is another's prefix")
        << ";A;Open\r;B;Open file" << ";A;Öffnen\r;B;Datei öffnen" << L{"-", "-"} << "";
    QTest::newRow("an untranslatable same text is checked as translated")
        << ";A;USB\r;B;USB" << ";A;USB\r;B;Usb-Anschluss" << L{"Warning", "Warning"}
        << "Inconsistent: line 1 translates the same Source text otherwise";
}

void tst_checks::translatedLinesThatFailAreWarnings()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, statuses);
    QFETCH(QString, reason);

    Texts texts;
    texts.Set(source, destination);
    TranslationStatuses model(texts.Reader());
    // A new model applies no checks, so without this call no line could become a warning.
    model.SetChecks(AllChecks);
    model.Recompute(source, destination, QChar(13));
    QCOMPARE(StatusesOf(model, Side::Destination), statuses);
    const qsizetype last = model.LineCount(Side::Destination) - 1;
    QCOMPARE(StatusReason(model, Side::Destination, last, texts.Reader()), reason);
    // The model's own count is compared with the statuses read line by line, since the two could
    // drift apart.
    QCOMPARE(model.Count(Side::Destination, TranslationStatus::Warning),
             qsizetype(statuses.count(QStringLiteral("Warning"))));

    // The same lines given one by one, each side as an edit of its own, end the same.
    Texts edited;
    TranslationStatuses stepwise(edited.Reader());
    stepwise.SetChecks(AllChecks);
    // Two empty texts give the model one empty line on each side, just as the new Texts has. The
    // edits below start from there.
    stepwise.Recompute(QString(), QString(), QChar(13));
    for (Side side : {Side::Source, Side::Destination}) {
        const QStringList lines = texts.lines[int(side)];
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The first line replaces the empty line the side starts with. Later ones remove
            // nothing and are inserted at the end. For three lines the calls are (0, 1), (1, 0)
            // and (2, 0) as position and number removed.
            const qsizetype removed = i == 0 ? 1 : 0;
            if (i == 0)
                edited.lines[int(side)][0] = lines[0];
            else
                edited.lines[int(side)].append(lines[i]);
            QVERIFY(stepwise.Replace(side, i, removed, QStringList{lines[i]}));
        }
    }
    QCOMPARE(StatusesOf(stepwise, Side::Destination), statuses);
    QCOMPARE(StatusReason(stepwise, Side::Destination, last, edited.Reader()), reason);
}

void tst_checks::editsWithChecksGiveWhatAFullComputationGives_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make the same edits on every run, so a failing row can be repeated by its name.
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_checks::editsWithChecksGiveWhatAFullComputationGives()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Few keywords and texts, so that Source texts repeat and translations differ.
    const QStringList keywords = {"A", "B", "C", "D", ""};
    // "Open" is listed twice to be drawn in two of six cases. This gives more lines with the same
    // Source text and so more groups for the Inconsistent check.
    const QStringList sourceTexts = {"Open", "Open", "&Close", "Name:", "USB", ""};
    const QStringList translations = {"Öffnen", "Aufmachen", "&Schließen", "Schließen", "Name:", "USB", "öffnen", ""};
    const auto randomLine = [&](Side side) {
        const QStringList &texts = side == Side::Source ? sourceTexts : translations;
        return QStringLiteral(";%1;%2")
            .arg(keywords[random.bounded(int(keywords.size()))], texts[random.bounded(int(texts.size()))]);
    };
    Texts texts;
    TranslationStatuses model(texts.Reader());
    model.SetChecks(AllChecks);
    model.Recompute(QString(), QString(), QChar(13));
    for (int step = 0; step < 300; ++step) {
        const Side side = random.bounded(2) ? Side::Source : Side::Destination;
        QStringList &lines = texts.lines[int(side)];
        const qsizetype first = random.bounded(int(lines.size()));
        // Up to two lines are removed, but no more than there are from the chosen position on. At
        // the last line that is one at most.
        const qsizetype removed = std::min<qsizetype>(random.bounded(3), lines.size() - first);
        QStringList added;
        // The upper bound is exclusive, so this adds none to two lines, or one or two if the edit
        // removes all there are. A side thus never runs out of lines: with none left, the next
        // draw of a position would have no range, and the joined text would still mean one empty
        // line. The size must be read before the removal below.
        for (int i = random.bounded(removed == lines.size() ? 1 : 0, 3); i > 0; --i)
            added << randomLine(side);
        lines.remove(first, removed);
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(first + i, added[i]);
        // The stored lines already have their new content here, as the model may read any of them
        // while it judges the edit.
        QVERIFY(model.Replace(side, first, removed, added));
        // Now and then some checks switched off or on again, from the lines read
        // one by one or from the whole texts.
        if (step % 25 == 24) {
            // One is added because the bound is exclusive. The draw runs from 0, no checks, to
            // AllChecks itself, so any combination can come up.
            const CheckSet checks = random.bounded(2) ? AllChecks : CheckSet(random.bounded(int(AllChecks) + 1));
            if (random.bounded(2))
                model.SetChecks(checks);
            else
                model.SetChecks(checks, texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
        }

        // The fresh model gets the same checks and the whole texts at once. It knows nothing of
        // earlier edits, so any difference shows something the edited model failed to update.
        TranslationStatuses fresh(texts.Reader());
        fresh.SetChecks(model.Checks());
        fresh.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
        for (Side each : {Side::Source, Side::Destination}) {
            // The edit and the resulting lines are printed before the comparison, because a failed
            // QCOMPARE leaves the function and the random state would be lost.
            if (StatusesOf(model, each) != StatusesOf(fresh, each))
                qDebug() << step << int(side) << first << removed << added << texts.lines[0] << texts.lines[1];
            QCOMPARE(StatusesOf(model, each), StatusesOf(fresh, each));
            // Counts are compared for every status, since a wrong count can hide behind correct
            // statuses.
            for (int status = 0; status < TranslationStatusCount; ++status)
                QCOMPARE(model.Count(each, TranslationStatus(status)), fresh.Count(each, TranslationStatus(status)));
        }
        // Equal statuses aren't enough: a line can rightly stay a warning while its reason still
        // names a partner that has moved or left.
        for (qsizetype line = 0; line < model.LineCount(Side::Destination); ++line)
            QCOMPARE(StatusReason(model, Side::Destination, line, texts.Reader()),
                     StatusReason(fresh, Side::Destination, line, texts.Reader()));
    }
}

void tst_checks::ignoredWarningsLastUntilATextChanges_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("changed");
    // The changed text still lacks the accelerator, and so it does in the other row. The line must
    // therefore show its warning again once it is no longer ignored; a change that cured the
    // warning would prove nothing.
    QTest::newRow("the translation changes") << int(Side::Destination) << ";A;Einstellungen:";
    QTest::newRow("the Source text changes") << int(Side::Source) << ";A;&Preferences...";
}

void tst_checks::ignoredWarningsLastUntilATextChanges()
{
    QFETCH(int, side);
    QFETCH(QString, changed);
    Texts texts;
    texts.Set(";A;&Preferences\r;B;Open", ";A;Einstellungen\r;B;öffnen");
    TranslationStatuses model(texts.Reader());
    model.SetChecks(AllChecks);
    model.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Warning", "Warning"}));
    // There are two lines, so 5 is out of range. The call refuses it and returns false.
    QVERIFY(!model.IgnoreWarnings(5));
    // Ignoring changes a status without changing any text, so the revision has to move for anyone
    // who compares it.
    const quint64 revision = model.Revision();
    QVERIFY(model.IgnoreWarnings(0));
    QVERIFY(model.Revision() != revision);
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"-", "Warning"}));
    QCOMPARE(model.Count(Side::Destination, TranslationStatus::Warning), 1);
    // The line has no warning any more, so there is nothing left to ignore and the call says so.
    QVERIFY(!model.IgnoreWarnings(0));
    // An edit elsewhere, and the whole judged anew, keep it ignored.
    texts.lines[1][1] = QStringLiteral(";B;Öffnen");
    QVERIFY(model.Replace(Side::Destination, 1, 1, {texts.lines[1][1]}));
    model.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"-", "-"}));

    // The row's side picks both the stored line and the side given to Replace. Whichever of the
    // two texts changes, the ignoring ends.
    const QString before = texts.lines[side][0];
    texts.lines[side][0] = changed;
    QVERIFY(model.Replace(Side(side), 0, 1, {changed}));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Warning", "-"}));
    // Changed back, the text is not the one whose warnings were ignored any more.
    texts.lines[side][0] = before;
    QVERIFY(model.Replace(Side(side), 0, 1, {before}));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Warning", "-"}));
}

void tst_checks::anAcceptedSameTextLastsUntilATextChanges()
{
    Texts texts;
    texts.Set(";A;Grantha\r;B;Grantha\r;C;Name", ";A;Grantha\r;B;Granthaschrift\r;C;Name");
    TranslationStatuses model(texts.Reader());
    model.SetChecks(AllChecks);
    model.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Untranslated", "-", "Untranslated"}));
    QVERIFY(model.CanAccept(0));
    QVERIFY(!model.CanAccept(1));
    QVERIFY(!model.AcceptAsTranslated(1));
    QVERIFY(model.AcceptAsTranslated(0));
    // Translated now, it differs from the other translation of its Source text.
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Warning", "Warning", "Untranslated"}));
    QCOMPARE(StatusReason(model, Side::Destination, 1, texts.Reader()),
             QStringLiteral("Inconsistent: line 1 translates the same Source text otherwise"));
    // Once accepted, the line is a warning and not untranslated, so it can't be accepted a second
    // time.
    QVERIFY(!model.CanAccept(0));

    texts.lines[0][0] = QStringLiteral(";A;Grantha script");
    QVERIFY(model.Replace(Side::Source, 0, 1, {texts.lines[0][0]}));
    texts.lines[0][0] = QStringLiteral(";A;Grantha");
    QVERIFY(model.Replace(Side::Source, 0, 1, {texts.lines[0][0]}));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Untranslated", "-", "Untranslated"}));
}

void tst_checks::switchingChecksJudgesTheLinesAnew()
{
    Texts texts;
    texts.Set(";A;&Preferences\r;B;Open\r;C;Open", ";A;Einstellungen\r;B;Öffnen\r;C;Aufmachen");
    TranslationStatuses model(texts.Reader());
    QCOMPARE(model.Checks(), CheckSet(0));
    model.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"-", "-", "-"}));
    // No Recompute follows: SetChecks alone has to judge the lines again, reading them through the
    // reader.
    model.SetChecks(AllChecks);
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Warning", "Warning", "Warning"}));
    model.SetChecks(AllChecks & ~CheckBit(QualityCheck::Inconsistent));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"Warning", "-", "-"}));
    QCOMPARE(model.Count(Side::Destination, TranslationStatus::Warning), 1);
    model.SetChecks(AllChecks & ~CheckBit(QualityCheck::Accelerator));
    QCOMPARE(StatusesOf(model, Side::Destination), (QStringList{"-", "Warning", "Warning"}));
    QCOMPARE(StatusReason(model, Side::Destination, 1, texts.Reader()),
             QStringLiteral("Inconsistent: line 3 translates the same Source text otherwise"));
}

void tst_checks::aLineLeavingItsGroupChangesThePartnersOfTheRest_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("reasonOfLine2");

    // Three translations of "Open": each line names the other two, until the
    // first leaves the group; the other two stay warned, naming one line less.
    QTest::newRow("its Source text changes") << int(Side::Source) << ";A;Close"
                                             << "Inconsistent: line 3 translates the same Source text otherwise";
    // With the Source's own text the line is untranslated, which takes it out of the comparison
    // although its Source text hasn't changed.
    QTest::newRow("it is untranslated again") << int(Side::Destination) << ";A;Open"
                                              << "Inconsistent: line 3 translates the same Source text otherwise";
    QTest::newRow("it joins another group") << int(Side::Source) << ";A;Open it"
                                            << "Inconsistent: line 3 translates the same Source text otherwise";
}

void tst_checks::aLineLeavingItsGroupChangesThePartnersOfTheRest()
{
    QFETCH(int, side);
    QFETCH(QString, changed);
    QFETCH(QString, reasonOfLine2);

    Texts texts;
    texts.Set(";A;Open\r;B;Open\r;C;Open\r;D;Open it\r;E;Open it",
              ";A;Öffnen\r;B;Aufmachen\r;C;Aufschlagen\r;D;Öffnen es\r;E;Mach es auf");
    TranslationStatuses model(texts.Reader());
    model.SetChecks(AllChecks);
    model.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
    QCOMPARE(StatusReason(model, Side::Destination, 1, texts.Reader()),
             QStringLiteral("Inconsistent: lines 1, 3 translate the same Source text otherwise"));

    texts.lines[side][0] = changed;
    QVERIFY(model.Replace(Side(side), 0, 1, {changed}));
    // The changed line itself is left out, because its status depends on the row: it may end up
    // untranslated, a warning or without a status.
    QCOMPARE(StatusesOf(model, Side::Destination).mid(1, 2), (QStringList{"Warning", "Warning"}));
    QCOMPARE(StatusReason(model, Side::Destination, 1, texts.Reader()), reasonOfLine2);
    // Their statuses stand, but what they say changed: the viewers must read them again.
    const std::vector<qint32> &told = model.PartnersChanged();
    for (qint32 line : {1, 2})
        QVERIFY2(std::find(told.begin(), told.end(), line) != told.end(), qPrintable(QString::number(line + 1)));
}

// The tests need no windows, so this main function sets up a core application without a GUI.
QTEST_GUILESS_MAIN(tst_checks)
#include "tst_checks.moc"
