// FailsTextChecks, the verdict without words, against FailedChecks, which
// words each finding and is the plain reference: for every text and every
// set of checks, a translation fails the verdict exactly when FailedChecks
// finds something other than Inconsistent. TranslatedPair, which walks each
// text once for the verdict and the placeholders, against the same and
// against the placeholders' multisets. And SameTextNeedsTranslation against
// its plain form, which masks the whole text first.

#include "analysis/checks.h"
#include "analysis/placeholders.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The verdict leaves Inconsistent out, so its bit is cleared here before FailedChecks is asked.
// Without the mask the reference could report a finding that the verdict does not count, and the
// comparisons would differ for no good reason.
constexpr CheckSet TextChecks = AllChecks & ~CheckBit(QualityCheck::Inconsistent);

// What the reference says: a finding of one of the text checks of `on`.
bool ReferenceFails(QStringView source, QStringView translation, CheckSet on)
{
    // The worded findings are thrown away and just their presence counts. If `on` holds nothing
    // but Inconsistent, the mask leaves an empty set.
    return !FailedChecks(source, translation, on & TextChecks).isEmpty();
}

// What the placeholders' reference says: the same sorted lists.
bool ReferenceSamePlaceholders(QStringView a, QStringView b)
{
    // Order in the text must not matter, as translations move placeholders about: "%s of %d" and
    // "%d von %s" have to compare equal.
    return PlaceholderMultiset(a) == PlaceholderMultiset(b);
}

// `text` behind `count` letters, so that what it holds stands near the
// walk's edges: a step of sixteen units and the first sixty-four.
QString Behind(qsizetype count, const QString &text)
{
    // The padding runs through a to z and starts over, so it brings in no space, digit, bracket or
    // placeholder, and no letter stands beside its equal. Behind(63, "%s") has letters at 0 to 62,
    // the percent sign at 63 and the s at 64, so the placeholder lies across the first sixty-four
    // units. A count of zero returns the text as it is.
    QString padded;
    // The index is reduced modulo 26 before it is added to 'a'. Index 25 gives z and index 26
    // gives a again, so the padding stays within small ASCII letters at any length.
    for (qsizetype i = 0; i < count; ++i)
        padded += QChar(char16_t(u'a' + i % 26));
    return padded + text;
}

// The characters the checks and placeholders turn on, one or a few at a time.
const QStringList &Pieces()
{
    // Built once and kept for the rest of the run, so callers may hold references to the list and
    // its elements. The random tests pick pieces by index: adding, removing or moving one changes
    // the texts that each seed yields, and a seed noted from an earlier failure then no longer
    // leads to the same text.
    static const QStringList pieces = {
        // placeholders, literal pairs, and what looks like them
        u"%s"_s, u"%d"_s, u"%1"_s, u"%12"_s, u"%1$s"_s, u"%5.2f"_s, u"%ld"_s, u"%%"_s, u"%"_s, u"% d"_s, u"100%"_s,
        u"{0}"_s, u"{name}"_s, u"{0:N2}"_s, u"{0:(x)}"_s, u"{{"_s, u"}}"_s, u"{"_s, u"}"_s, u"\\n"_s, u"\\t"_s,
        u"\\\\"_s, u"\\"_s,
        // accelerators and entities
        u"&"_s, u"&&"_s, u"&a"_s, u"&O"_s, u"&Ö"_s, u"&1"_s, u"&amp;"_s, u"&#123;"_s, u"&#x7B;"_s, u";"_s,
        // digits of several scripts, and what groups them
        u"0"_s, u"1"_s, u"7"_s, u"10"_s, u"007"_s, u"١٢"_s, u"६"_s, u"𝟙"_s, u"²"_s, u"Ⅻ"_s, u"."_s, u","_s,
        u"'"_s, u"1,000"_s, u"1.5"_s, u"1 000"_s, u"12345678901234567890"_s,
        // brackets
        u"("_s, u")"_s, u"["_s, u"]"_s, u"(x)"_s,
        // addresses
        u"@"_s, u":"_s, u"/"_s, u"://"_s, u"www"_s, u"WWW."_s, u"www.example.org"_s, u"a@b.org"_s,
        u"admin@example.org"_s, u"https://example.org/help"_s, u"https://user@host.org"_s, u"x@.org"_s,
        // spaces of several kinds, line ends
        u" "_s, u"  "_s, u"\t"_s, u"\u00A0"_s, u"\u202F"_s, u"\u2009"_s, u"\u3000"_s, u"\u1680"_s, u"\r"_s,
        u"\n"_s, u"\r\n"_s, u"\u2028"_s, u"\u2029"_s, u"\u0085"_s,
        // soft hyphen, zero-width and other invisible characters, controls
        u"\u00AD"_s, u"\u200B"_s, u"\u200C"_s, u"\u200D"_s, u"\u2060"_s, u"\uFEFF"_s, u"\u202A"_s, u"\u202E"_s,
        u"\u2066"_s, u"\u2069"_s, u"\u200E"_s, u"\x07"_s, u"\x1F"_s, u"\x7F"_s, u"\u009F"_s, u"\uFFFC"_s,
        // surrogate pairs, lone surrogates, combining marks
        u"😀"_s, u"𝐀"_s, u"𝐚"_s, u"𐐀"_s, u"𐐨"_s, QString(QChar(0xD800)), QString(QChar(0xDC00)), u"\u0301"_s,
        u"e\u0301"_s, u"\u0308"_s,
        // letters of several scripts and cases
        u"a"_s, u"A"_s, u"s"_s, u"S"_s, u"ſ"_s, u"k"_s, u"K"_s, u"\u212A"_s, u"ß"_s, u"ẞ"_s, u"ö"_s, u"Ö"_s,
        u"ǅ"_s, u"ǆ"_s, u"Ǆ"_s, u"ω"_s, u"Ω"_s, u"ς"_s, u"σ"_s, u"Σ"_s, u"д"_s, u"Д"_s, u"ا"_s, u"中"_s,
        u"i"_s, u"I"_s, u"İ"_s, u"ı"_s, u"_"_s,
        // words, to be repeated
        u"die"_s, u"Die"_s, u"DIE"_s, u"file"_s, u"File"_s, u"the"_s, u"ωμέγα"_s, u"ΩΜΈΓΑ"_s, u"straße"_s,
        u"STRASSE"_s, u"Datei"_s, u"datei"_s, u"x1"_s, u"X1"_s,
        // end punctuation
        u"!"_s, u"?"_s, u"..."_s, u"…"_s, u"。"_s, u"？"_s, u"؟"_s, u"\u037E"_s, u"："_s, u"।"_s, u"\""_s,
        u"»"_s, u"«"_s, u"“"_s, u"”"_s,
    };
    return pieces;
}

// The pieces made of ASCII alone: most texts are.
const QStringList &AsciiPieces()
{
    // Filtered from Pieces() on first use, so a new piece made of ASCII reaches this list by
    // itself. A piece counts if each of its UTF-16 units is below 0x80, which lets control
    // characters such as \x07 in as well.
    static const QStringList pieces = [] {
        QStringList ascii;
        for (const QString &piece : Pieces()) {
            if (std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() < 0x80; }))
                ascii << piece;
        }
        return ascii;
    }();
    return pieces;
}

// Short texts, and now and then long ones, of all pieces or of ASCII alone.
QString RandomText(QRandomGenerator &random)
{
    // One draw in two takes the full list, the other the ASCII one. The conditional yields a
    // reference to one of the two static lists, so nothing is copied.
    const QStringList &pieces = random.bounded(2) ? Pieces() : AsciiPieces();
    QString text;
    // The inner draw is zero one time in six and then allows up to 39 pieces; otherwise the limit
    // is 9. The count may be zero, so empty texts occur too and must be handled by whatever is
    // being compared.
    const int count = int(random.bounded(random.bounded(6) ? 10 : 40));
    for (int i = 0; i < count; ++i) {
        const QString &piece = pieces[random.bounded(int(pieces.size()))];
        text += piece;
        // Now and then the same piece again, in another case or behind a space: a repeated word.
        switch (random.bounded(8)) {
        // The same piece behind a single space: "die" becomes "die die", which the check for
        // repeated words should notice.
        case 0:
            text += u' ' + piece;
            break;
        // The upper case of a whole string can be longer than the string: "straße" is followed by
        // "STRASSE". For "die" this gives "die DIE", a repetition that shows up only when case is
        // ignored.
        case 1:
            text += u' ' + piece.toUpper();
            break;
        // A space on its own can land beside a piece that is itself a space or starts with one,
        // which makes the doubled spaces the Spaces check looks for.
        case 2:
            text += u' ';
            break;
        // The remaining five draws of eight add nothing, so neighbouring pieces often touch and
        // form new things together, such as "%" followed by "1".
        default:
            break;
        }
    }
    return text;
}

// A translation near `source`: the same text with a piece taken out, put in,
// or a character's case changed.
QString NearText(QRandomGenerator &random, const QString &source)
{
    // Works on a copy, as the caller still compares the result with `source`. The changes may do
    // nothing or undo each other, so the result can equal the Source.
    QString text = source;
    const int changes = 1 + int(random.bounded(3));
    for (int i = 0; i < changes; ++i) {
        // The position runs from 0 to the size inclusive, so that an insertion can also append.
        // The cases that touch an existing unit therefore have to test `at < text.size()` first.
        const qsizetype at = text.isEmpty() ? 0 : random.bounded(int(text.size() + 1));
        switch (random.bounded(4)) {
        case 0: {
            const QStringList &pieces = random.bounded(2) ? Pieces() : AsciiPieces();
            text.insert(at, pieces[random.bounded(int(pieces.size()))]);
            break;
        }
        // Takes out one to three UTF-16 units without regard to what they belong to. It can cut a
        // placeholder in two or leave half a surrogate pair behind, which both sides of a
        // comparison must then judge alike.
        case 1:
            if (at < text.size())
                text.remove(at, 1 + random.bounded(3));
            break;
        // Case is changed for one UTF-16 unit. Units without case, such as digits, spaces and
        // halves of surrogate pairs, stay as they are. Changing the letter of a placeholder also
        // changes the placeholder: "%d" may become "%D".
        case 2:
            if (at < text.size())
                text[at] = text[at].isUpper() ? text[at].toLower() : text[at].toUpper();
            break;
        // One more space, anywhere: beside another it makes a doubled space, and inside a
        // placeholder or a word it splits it.
        default:
            text.insert(at, u' ');
            break;
        }
    }
    return text;
}

// SameTextNeedsTranslation as first written: the text without its
// placeholders, then a look at each of its characters.
bool PlainSameTextNeedsTranslation(QStringView text)
{
    // `words` may be a view into this string, so it has to be declared outside the conditional and
    // live until the loop is done.
    QString masked;
    // U+FFFC is neither letter, number nor mark, so a masked placeholder ends a word just as a
    // space does. "a%sb" becomes a, U+FFFC, b, and the two small letters do not add up. When
    // MaskPlaceholders returns false, the text itself is read.
    const QStringView words = MaskPlaceholders(text, QChar(0xFFFC), masked) ? QStringView(masked) : text;
    // Counts the small letters of the current word; they need not be adjacent. In "aBc" the a
    // makes it 1, the B leaves it alone and the c makes it 2, so the text needs translating.
    int lower = 0;
    for (qsizetype i = 0; i < words.size();) {
        char32_t c = words[i].unicode();
        int units = 1;
        // A full surrogate pair is judged as one code point, since its halves are no letters by
        // themselves. A lone half fails this test, keeps its own value and ends the word like any
        // other sign.
        if (words[i].isHighSurrogate() && i + 1 < words.size() && words[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(words[i], words[i + 1]);
            units = 2;
        }
        i += units;
        const bool word = QChar::isLetterOrNumber(c) || (c >= 0x80 && QChar::isMark(c));
        if (!word)
            lower = 0;
        else if (QChar::isLower(c) && ++lower >= 2)
            return true;
    }
    return false;
}

// One line of the table for eachScreenDecidesAsItsCheck. `fails` is the answer for `check` alone;
// other checks may well find something in the same two texts.
struct Row {
    const char *name;
    QualityCheck check;
    // Both texts are UTF-16 literals that are read up to their terminating zero when the rows are
    // added, so a row cannot hold a zero character inside a text.
    const char16_t *source;
    const char16_t *translation;
    bool fails;
};

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a test:
// it fills the table for the slot of the same name without that ending, which then runs once per
// row. Renaming one of a pair without the other separates the test from its rows. The comparisons
// share one pattern: the reference and the fast form get the same input and have to agree.
class tst_verdict : public QObject
{
    Q_OBJECT

private slots:
    void eachScreenDecidesAsItsCheck_data();
    void eachScreenDecidesAsItsCheck();
    void theVerdictIsTheReferencesOnRandomTexts_data();
    void theVerdictIsTheReferencesOnRandomTexts();
    void noTextCheckNoFailure();
    void thePairAnswersAsTheReferences_data();
    void thePairAnswersAsTheReferences();
    void thePairAnswersAsTheReferencesOnRandomTexts_data();
    void thePairAnswersAsTheReferencesOnRandomTexts();
    void aSameTextNeedsTranslationAsItsPlainForm_data();
    void aSameTextNeedsTranslationAsItsPlainForm();
    void aSameTextNeedsTranslationAsItsPlainFormOnRandomTexts();
};

// Each row: a check, two texts, and whether the translation fails it; the
// cases where a check's screen passes a text at once, and those where it
// must look closer.
void tst_verdict::eachScreenDecidesAsItsCheck_data()
{
    // The check travels as an int and is cast back in the test. The types of the columns, of the
    // values streamed into a row and of the QFETCH calls have to match, or Qt Test stops.
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("fails");

    using C = QualityCheck;
    // Positions in the long texts are chosen with care. In "abcdefghijklmno  x" the letters fill
    // units 0 to 14 and the spaces stand at 15 and 16, one on each side of a sixteen-unit step;
    // with one letter more they stand at 16 and 17, both behind it. Changing the length of such a
    // text moves it off the edge it is there to cover.
    static const Row rows[] = {
        {"accelerator: no ampersand", C::Accelerator, u"Open", u"Öffnen", false},
        {"accelerator: literal ampersands", C::Accelerator, u"Save && close", u"Speichern && schließen", false},
        {"accelerator: entities", C::Accelerator, u"Fish &amp; chips", u"Fisch &#x7B;", false},
        {"accelerator: lost", C::Accelerator, u"&Open", u"Öffnen", true},
        {"accelerator: only in the translation", C::Accelerator, u"Open", u"Ö&ffnen", true},
        {"accelerator: behind a surrogate pair", C::Accelerator, u"&𐐀", u"&𐐨", false},

        {"end: alike", C::EndPunctuation, u"Save the file %s", u"Datei %s speichern", false},
        {"end: a Greek question", C::EndPunctuation, u"Why?", u"Γιατί;", false},
        {"end: a semicolon in Latin", C::EndPunctuation, u"Why?", u"Warum;", true},
        {"end: a full stop lost", C::EndPunctuation, u"Saved.", u"Gespeichert", true},
        // The last character alone tells most endings; closing ones are looked behind.
        {"end: an ordinal is no full stop", C::EndPunctuation, u"Step 2.", u"Schritt 2", false},
        {"end: an ordinal of another script", C::EndPunctuation, u"Step ٢.", u"Schritt", false},
        {"end: three full stops", C::EndPunctuation, u"Wait...", u"Warte…", false},
        {"end: two full stops", C::EndPunctuation, u"Wait..", u"Warte…", true},
        {"end: a lone full stop", C::EndPunctuation, u".", u"Punkt", true},
        {"end: an exclamation lost", C::EndPunctuation, u"Done!", u"Fertig", true},
        {"end: a question against an exclamation", C::EndPunctuation, u"Done?", u"Fertig!", true},
        {"end: a colon lost", C::EndPunctuation, u"Name:", u"Name", true},
        {"end: a full-width colon", C::EndPunctuation, u"Name:", u"名前：", false},
        {"end: a semicolon in both", C::EndPunctuation, u"a;", u"b;", false},
        {"end: a Greek semicolon against a Latin one", C::EndPunctuation, u"a;", u"Γιατί;", true},
        {"end: an at sign ends nothing", C::EndPunctuation, u"Mail to@", u"Mail an", false},
        {"end: a greater-than sign ends nothing", C::EndPunctuation, u"Next >", u"Weiter", false},
        {"end: behind a closing bracket", C::EndPunctuation, u"Saved (all).", u"Gespeichert (alle)", true},
        {"end: behind a square bracket", C::EndPunctuation, u"Saved.]", u"Gespeichert]", true},
        {"end: behind a brace", C::EndPunctuation, u"Saved!}", u"Gespeichert!}", false},
        {"end: behind quotes", C::EndPunctuation, u"Say \"hi.\"", u"Sag 'hallo'", true},
        {"end: behind a space", C::EndPunctuation, u"Saved. ", u"Gespeichert", true},
        {"end: behind a tab and a line end", C::EndPunctuation, u"Saved?\t\r\n", u"Gespeichert?", false},
        {"end: behind a closing quote of the BMP", C::EndPunctuation, u"Saved.»", u"Gespeichert«", true},
        {"end: only closing characters", C::EndPunctuation, u") ", u"Ende.", true},
        {"end: an Arabic question mark", C::EndPunctuation, u"Why?", u"لماذا؟", false},
        {"end: a surrogate pair last", C::EndPunctuation, u"Smile.", u"Lächeln😀", true},

        {"numbers: no digit anywhere", C::Numbers, u"Save %s", u"Speichern %s", false},
        {"numbers: digits only in placeholders", C::Numbers, u"%1 of %2", u"%2 von %1", false},
        {"numbers: a placeholder's digit is no number", C::Numbers, u"%1 files", u"1 Dateien", true},
        {"numbers: a percent after a digit is prose", C::Numbers, u"50%d off", u"50 %d aus", false},
        {"numbers: another script, no placeholders", C::Numbers, u"Page 12", u"Seite ١٢", false},
        {"numbers: a digit beyond the BMP", C::Numbers, u"𝟙 file", u"1 Datei", false},
        {"numbers: a digit beyond the BMP lost", C::Numbers, u"𝟙 file", u"Datei", true},
        {"numbers: a pair that is no digit", C::Numbers, u"😀", u"😀 2", true},
        {"numbers: changed", C::Numbers, u"Wait 10 seconds", u"Warte 5 Sekunden", true},
        {"numbers: superscript is no decimal digit", C::Numbers, u"m²", u"m", false},
        {"numbers: the last of a long text", C::Numbers, u"abcdefghijklmnopqrs", u"abcdefghijklmnopqr1", true},
        {"numbers: the last of a long Source", C::Numbers, u"abcdefghijklmnopqr١", u"abcdefghijklmnopqrs", true},

        {"spaces: single", C::Spaces, u"Open file", u"Datei öffnen", false},
        {"spaces: an ideographic space beside a space", C::Spaces, u"Open file", u"Datei\u3000 öffnen", true},
        {"spaces: a tab is no space separator", C::Spaces, u"Open file", u"Datei\t öffnen", false},
        {"spaces: doubled in both", C::Spaces, u"Open\u00A0 file", u"Datei  öffnen", false},
        // Long texts are read sixteen characters at a time: pairs across such parts, and in the last one.
        {"spaces: two across sixteen characters", C::Spaces, u"Open file", u"abcdefghijklmno  x", true},
        {"spaces: a no-break space across sixteen characters", C::Spaces, u"Open file", u"abcdefghijklmno \u00A0x",
         true},
        {"spaces: two after sixteen characters", C::Spaces, u"Open file", u"abcdefghijklmnop \u3000x", true},
        {"spaces: apart across sixteen characters", C::Spaces, u"Open file", u"abcdefghijklmno x y", false},
        {"spaces: two early in a long text", C::Spaces, u"Open file", u"abc  defghijklmnopqrs", true},
        {"spaces: two in the Source's last characters", C::Spaces, u"abcdefghijklmnopqrs  t", u"abc  defghijklmnopqrs",
         false},

        {"brackets: none", C::Brackets, u"Open", u"Öffnen", false},
        {"brackets: alike without placeholders", C::Brackets, u"(a) [b]", u"[b] (a)", false},
        {"brackets: one lost without placeholders", C::Brackets, u"(a)", u"(a", true},
        {"brackets: a placeholder's braces are none", C::Brackets, u"{0} files", u"Dateien {0}", false},
        {"brackets: literal braces are brackets", C::Brackets, u"{{x}}", u"{x}", true},
        {"brackets: inside a placeholder's format", C::Brackets, u"{0:(x)} (a)", u"{0:(x)} a", true},
        {"brackets: a bracket inside a placeholder is none", C::Brackets, u"{0:(} a", u"( a", true},

        {"addresses: no mark", C::Addresses, u"Open file", u"Datei öffnen", false},
        {"addresses: a full stop", C::Addresses, u"Saved.", u"Gespeichert", false},
        {"addresses: kept", C::Addresses, u"Visit www.example.org", u"Besuche www.example.org", false},
        {"addresses: lost", C::Addresses, u"Visit www.example.org", u"Besuche uns", true},
        {"addresses: a mail address lost", C::Addresses, u"Mail admin@example.org", u"E-Mail", true},
        {"addresses: only in the translation", C::Addresses, u"Mail us", u"admin@example.org", false},

        {"repeated: none", C::RepeatedWord, u"Open the file", u"Datei %s im Ordner %d speichern", false},
        {"repeated: twice", C::RepeatedWord, u"Open the file", u"Öffne die die Datei", true},
        {"repeated: in another case", C::RepeatedWord, u"Open the file", u"Die DIE Datei", true},
        {"repeated: a final sigma folds as a sigma", C::RepeatedWord, u"Open", u"ΟΔΟΣ οδος", true},
        {"repeated: by case folding", C::RepeatedWord, u"Open", u"ſ s", true},
        {"repeated: numbers", C::RepeatedWord, u"Open", u"10 10", false},
        {"repeated: a letter and a digit in another case", C::RepeatedWord, u"Open", u"Taste X1 x1", true},
        {"repeated: a digit and a letter in another case", C::RepeatedWord, u"Open", u"Taste 1a 1A", true},
        {"repeated: letters a case apart from other signs", C::RepeatedWord, u"Open", u"Taste a@ A`", false},
        {"repeated: in the Source too", C::RepeatedWord, u"Bye bye", u"Tschüss tschüss", false},
        {"repeated: a placeholder's letter is no word", C::RepeatedWord, u"Open", u"%s s", false},
        {"repeated: the end of a word behind a placeholder", C::RepeatedWord, u"Open", u"ab%1b b", true},
        {"repeated: a placeholder between the ends", C::RepeatedWord, u"Open", u"x%1x x", false},
        {"repeated: a placeholder between", C::RepeatedWord, u"Open", u"die %s die", false},
        {"repeated: a line end between", C::RepeatedWord, u"Open", u"die\r\ndie", true},
        {"repeated: a no-break space between", C::RepeatedWord, u"Open", u"die\u00A0die", true},
        {"repeated: beyond the BMP", C::RepeatedWord, u"Open", u"𐐀 𐐨", true},
        {"repeated: with a combining mark", C::RepeatedWord, u"Open", u"e\u0301 E\u0301", true},

        {"invisible: none", C::InvisibleCharacter, u"Download", u"Herunterladen", false},
        {"invisible: a zero-width non-joiner is visible", C::InvisibleCharacter, u"Download", u"می\u200Cخواهم",
         false},
        {"invisible: a zero-width space", C::InvisibleCharacter, u"Download", u"Herunter\u200Bladen", true},
        {"invisible: a control character", C::InvisibleCharacter, u"Download", u"Laden\x07", true},
        {"invisible: a C1 control", C::InvisibleCharacter, u"Download", u"Laden\u0085", true},
        {"invisible: in the Source too", C::InvisibleCharacter, u"A\u200Bb", u"C\u200Bd", false},
        {"invisible: a tab", C::InvisibleCharacter, u"Name", u"Name\tx", false},
        {"invisible: the last of a long text", C::InvisibleCharacter, u"Download", u"abcdefghijklmnopqrs\u200B", true},

        {"capital: kept", C::CapitalLetter, u"Open file", u"Datei öffnen", false},
        {"capital: lost", C::CapitalLetter, u"Open file", u"datei öffnen", true},
        {"capital: a capital in the translation", C::CapitalLetter, u"open", u"Öffnen", false},
        {"capital: lost behind a placeholder", C::CapitalLetter, u"%s Files", u"%s dateien", true},
        {"capital: a placeholder's letter first", C::CapitalLetter, u"%sFiles", u"%sDateien", false},
        {"capital: an escape's letter first", C::CapitalLetter, u"\\nOpen", u"\\nöffnen", true},
        {"capital: a letter before the placeholder", C::CapitalLetter, u"Save %s", u"speichere %s", true},
        {"capital: a number first in the translation", C::CapitalLetter, u"Files: 3", u"3 dateien", false},
        {"capital: a number first in both", C::CapitalLetter, u"3 Files", u"3 dateien", true},
        {"capital: a title-case letter", C::CapitalLetter, u"ǅx", u"dx", true},
        {"capital: beyond the BMP", C::CapitalLetter, u"𐐀", u"𐐨", true},
        {"capital: no letter", C::CapitalLetter, u"123", u"456", false},
        {"capital: a masked character first in the Source", C::CapitalLetter, u"\uFFFCOpen", u"öffnen", true},
    };
    for (const Row &row : rows) {
        // Values go in by position, so they have to follow the order of the addColumn calls above.
        QTest::newRow(row.name) << int(row.check) << QString::fromUtf16(row.source)
                                << QString::fromUtf16(row.translation) << row.fails;
    }
}

void tst_verdict::eachScreenDecidesAsItsCheck()
{
    QFETCH(int, check);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, fails);

    // A set with just the row's check, so that `fails` speaks for this check and no other finding
    // can stand in for it.
    const CheckSet only = CheckBit(QualityCheck(check));
    // The reference is compared with the table first. QCOMPARE leaves the function when it fails,
    // so a wrong expectation in a row shows up here and is not blamed on the fast form.
    QCOMPARE(ReferenceFails(source, translation, only), fails);
    QCOMPARE(FailsTextChecks(source, translation, only), fails);
    // Now together with the other checks, where the table has no answer and the reference supplies
    // it. AllChecks includes Inconsistent, which ReferenceFails takes out again.
    QCOMPARE(FailsTextChecks(source, translation, AllChecks), ReferenceFails(source, translation, AllChecks));
    // The same texts with the row's check switched off: a verdict that let this check count
    // although it was not asked for would differ here.
    QCOMPARE(FailsTextChecks(source, translation, AllChecks & ~only),
             ReferenceFails(source, translation, AllChecks & ~only));
    // One pair answers three questions in a row, so an earlier answer must not disturb a later
    // one.
    const TranslatedPair pair(source, translation);
    QCOMPARE(pair.FailsTextChecks(only), fails);
    QCOMPARE(pair.FailsTextChecks(AllChecks), ReferenceFails(source, translation, AllChecks));
    QCOMPARE(pair.FailsTextChecks(AllChecks & ~only), ReferenceFails(source, translation, AllChecks & ~only));
}

void tst_verdict::theVerdictIsTheReferencesOnRandomTexts_data()
{
    // Each seed is a row of its own. A failure thus names its seed, and that row can be run alone
    // to get the same texts again.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_verdict::theVerdictIsTheReferencesOnRandomTexts()
{
    QFETCH(quint32, seed);
    // The generator is seeded with a fixed number, so the texts depend on nothing but the order of
    // draws. An extra draw anywhere in the loop, or in RandomText and NearText, changes the texts
    // that follow.
    QRandomGenerator random(seed);
    for (int round = 0; round < 4000; ++round) {
        const QString source = RandomText(random);
        // Half of the translations are made from the Source. Two unrelated texts seldom agree in
        // placeholders, brackets or numbers, so without the near ones the checks would mostly be
        // tested on plain failures.
        const QString translation = random.bounded(2) ? NearText(random, source) : RandomText(random);
        // Each check alone, so that no other finding hides a slip; then all, and a random set.
        for (int check = 0; check < QualityCheckCount; ++check) {
            // The loop also reaches Inconsistent. The reference then works with an empty set, so
            // the fast form has to ignore that bit as well.
            const CheckSet only = CheckBit(QualityCheck(check));
            if (FailsTextChecks(source, translation, only) != ReferenceFails(source, translation, only))
                QFAIL(qPrintable(u"%1 of “%2” and “%3”"_s.arg(CheckName(QualityCheck(check)), source, translation)));
        }
        // The bound is exclusive, hence the + 1: the draw runs from 0, no check at all, up to
        // AllChecks itself.
        const CheckSet some = CheckSet(random.bounded(AllChecks + 1));
        QCOMPARE(FailsTextChecks(source, translation, AllChecks), ReferenceFails(source, translation, AllChecks));
        QCOMPARE(FailsTextChecks(source, translation, some), ReferenceFails(source, translation, some));
    }
}

// The edges of the verdict: no check asked for, no text check among those asked for, and one of
// the two texts empty. In these cases the answer is no failure, whatever the other text holds.
void tst_verdict::noTextCheckNoFailure()
{
    QVERIFY(!FailsTextChecks(u"&Open", u"Öffnen!", 0));
    QVERIFY(!FailsTextChecks(u"&Open", u"Öffnen!", CheckBit(QualityCheck::Inconsistent)));
    // An empty translation does not fail, although the accelerator of the Source is missing from
    // it.
    QVERIFY(!FailsTextChecks(u"&Open", u"", AllChecks));
    QVERIFY(!FailsTextChecks(u"", u"Öffnen!", AllChecks));
    // The counterpart to the lines above: these two texts do fail once the checks are on, as the
    // accelerator is lost and an exclamation mark added. Without it, a verdict that answered no to
    // everything would pass this test.
    QVERIFY(FailsTextChecks(u"&Open", u"Öffnen!", AllChecks));
}

// Each row: two texts, whether they hold the same placeholders, and whether
// the translation fails a text check; many near the walk's edges.
void tst_verdict::thePairAnswersAsTheReferences_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    // `same` is about the placeholders alone and holds in both directions; `fails` is the verdict
    // with AllChecks. The two are independent: "Save %s" against "Speichern" loses a placeholder
    // and yet fails no text check.
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("fails");

    QTest::newRow("none in either") << "Open the file" << "Datei öffnen" << true << false;
    QTest::newRow("both empty") << QString() << QString() << true << false;
    QTest::newRow("the same in order") << "Save the file %s to the folder %d" << "Datei %s im Ordner %d speichern"
                                       << true << false;
    QTest::newRow("the same in another order") << "%s of %d" << "%d von %s" << true << false;
    QTest::newRow("one lost") << "Save %s" << "Speichern" << false << false;
    QTest::newRow("only a percent sign") << "100%" << "100 %" << true << false;
    // A percent sign directly behind a digit starts no placeholder, so "50%s" holds none while "50
    // %s" holds one.
    QTest::newRow("a percent after a digit against a conversion") << "50%s" << "50 %s" << false << false;
    // In the Source the doubled signs and the backslash with its n are literal text; the
    // translation has two real placeholders and a real line end. It also fails a check, because
    // literal braces count as brackets and those of "{0}" do not.
    QTest::newRow("literal pairs against placeholders") << "%%s {{0}} \\n" << "%s {0} \n" << false << true;
    QTest::newRow("a start that starts none") << "{ and %" << "Datei" << true << true;
    // The percent sign is unit 63 and its letter unit 64, so the walk finds the start in one
    // window and has to read the rest beyond it.
    QTest::newRow("a start in the last unit of sixty-four") << Behind(63, "%s") << Behind(63, "%s") << true << false;
    QTest::newRow("a placeholder across sixty-four") << Behind(63, "%d x") << Behind(62, "x%d") << true << false;
    QTest::newRow("a placeholder after sixty-four") << Behind(64, "%s") << Behind(10, "%s") << true << false;
    QTest::newRow("one after sixty-four lost") << Behind(70, "%s") << Behind(70, "") << false << false;
    QTest::newRow("one after sixty-four changed") << Behind(70, "{0}") << Behind(70, "{1}") << false << false;
    // The digit is unit 63 and the percent sign unit 64. Whether a placeholder starts there
    // depends on the unit before, which lies on the other side of the edge.
    QTest::newRow("a digit before sixty-four, a percent after")
        << Behind(63, "1%s") << Behind(63, "1 %s") << false << false;
    QTest::newRow("a literal percent across sixty-four") << Behind(63, "%%d") << Behind(63, "%d") << false << false;
    // The same four placeholders, spread over both sides of the edge in the Source but behind unit
    // 80 in the translation, and in another order. "\n" is a real line end here, not an escape.
    QTest::newRow("long, in another order") << Behind(40, "%1 {0} %s") + Behind(40, "\n %2")
                                            << Behind(80, "%2 \n %s {0} %1") << true << false;
    // The 66 spaces put the first letter past the first window. A small letter is accepted here
    // because the translation has a placeholder ahead of it and the Source does not; the next row,
    // with the letter first, fails.
    QTest::newRow("a small letter behind a placeholder after sixty-four")
        << QString(66, u' ') + "Open %s" << QString(66, u' ') + "%s öffnen" << true << false;
    QTest::newRow("a small letter before a placeholder after sixty-four")
        << QString(66, u' ') + "Open %s" << QString(66, u' ') + "öffnen %s" << true << true;
    // The space is unit 59, the first word 60 to 62, the space between 63 and the second word 64
    // to 66, so the repetition starts exactly at the edge. One letter more in the next row puts
    // the space between on unit 64.
    QTest::newRow("a word repeated at sixty-four") << "Open" << Behind(59, " die die") << true << true;
    QTest::newRow("a word repeated past sixty-four") << "Open" << Behind(60, " die die") << true << true;
    // The x behind "%1" is unit 64 and does not count as a word repeated by the last x. The row
    // fails all the same, because Behind starts with a small a where the Source has a capital.
    QTest::newRow("a word repeated across a placeholder at sixty-four")
        << "Open %1x" << Behind(60, " x%1x x") << true << true;
    // "Open" takes four units and the letters 59, so the spaces are units 63 and 64. The capital
    // in front keeps the check for capitals quiet and leaves the failure to the spaces.
    QTest::newRow("two spaces across sixty-four") << "Open" << "Open" + Behind(59, "  x") << true << true;
    // A text of sixteen to sixty-four units is read in one window, its last
    // sixteen units read last: what stands at those steps' edges.
    QTest::newRow("sixteen units, two spaces last") << "Open" << Behind(14, "  ") << true << true;
    QTest::newRow("seventeen units, two spaces across the last step")
        << "Open" << Behind(15, "  ") << true << true;
    // Seventeen units: the last sixteen are units 1 to 16, so the percent sign at 0 can be seen in
    // the first step alone.
    QTest::newRow("seventeen units, a placeholder in the first unit only")
        << Behind(0, "%sabcdefghijklmno") << Behind(0, "%dabcdefghijklmno") << false << false;
    QTest::newRow("thirty-two units, a placeholder at sixteen")
        << Behind(16, "%s") + Behind(14, "") << Behind(16, "%s") + Behind(14, "") << true << false;
    QTest::newRow("thirty-three units, a placeholder last")
        << Behind(31, "%s") << Behind(31, "%d") << false << false;
    // 15 letters, two spaces and 16 letters make 33 units. The spaces are units 15 and 16, on both
    // sides of the first step's edge.
    QTest::newRow("thirty-three units, two spaces at sixteen")
        << "Open" << Behind(15, "  ") + Behind(16, "") << true << true;
    QTest::newRow("forty-eight units, a word repeated at the last step")
        << "Open" << Behind(40, " die die") << true << true;
    QTest::newRow("sixty-four units, a word repeated at the end")
        << "Open" << Behind(56, " die die") << true << true;
    QTest::newRow("sixty-four units, a placeholder last") << Behind(62, "%s") << Behind(62, "%d") << false << false;
    QTest::newRow("sixty-four units, two spaces last") << "Open" << Behind(62, "  ") << true << true;
    // Doubled spaces that the Source has too are no failure, so the walk has to notice them in
    // both texts. The next row does the same with spaces of different kinds side by side.
    QTest::newRow("the Source's two spaces in one window")
        << "Open" + Behind(20, "  x") << "Öffnen" + Behind(20, "  x") << true << false;
    QTest::newRow("the Source's no-break spaces in one window")
        << "Open" + Behind(20, "\u00A0\u2009x") << "Öffnen" + Behind(20, " \u3000x") << true << false;
    QTest::newRow("a small letter behind a placeholder in one window")
        << "Open %s" + Behind(20, "") << "%s öffnen" + Behind(20, "") << true << false;
    // Here the Source has its placeholder in front as well, so the small letter counts as a lost
    // capital, unlike in the row before.
    QTest::newRow("a small letter behind a Source's placeholder in one window")
        << "%s Open" + Behind(20, "") << "%s öffnen" + Behind(20, "") << true << true;
    // "Open" with 59 letters and "Öffnen" with 57 both come to 63 units, so in either text the
    // spaces are units 63 and 64.
    QTest::newRow("two spaces across sixty-four in both")
        << "Open" + Behind(59, "  x") << "Öffnen" + Behind(57, "  x") << true << false;
}

void tst_verdict::thePairAnswersAsTheReferences()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, same);
    QFETCH(bool, fails);

    QCOMPARE(ReferenceSamePlaceholders(source, translation), same);
    QCOMPARE(ReferenceFails(source, translation, AllChecks), fails);
    QCOMPARE(TranslatedPair(source, translation).SamePlaceholders(), same);
    // The answer must not depend on which text is given as the Source, so each row is also asked
    // the other way round.
    QCOMPARE(TranslatedPair(translation, source).SamePlaceholders(), same);
    QCOMPARE(TranslatedPair(source, translation).FailsTextChecks(AllChecks), fails);
    // Each check is asked alone as well, since `fails` does not tell which one found something.
    // Many rows set a text from Behind, which starts with a small a, against "Open", and that
    // alone fails the check for capitals; the repeated word or doubled space the row is named
    // after is compared here.
    for (int check = 0; check < QualityCheckCount; ++check) {
        const CheckSet only = CheckBit(QualityCheck(check));
        QCOMPARE(TranslatedPair(source, translation).FailsTextChecks(only), ReferenceFails(source, translation, only));
    }
}

void tst_verdict::thePairAnswersAsTheReferencesOnRandomTexts_data()
{
    QTest::addColumn<quint32>("seed");
    // Other seeds than in theVerdictIsTheReferencesOnRandomTexts, so the two tests do not start
    // from the same random texts.
    for (quint32 seed = 101; seed <= 108; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_verdict::thePairAnswersAsTheReferencesOnRandomTexts()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Counts the rounds of this seed in which the placeholders agree, for the two limits at the
    // end.
    int alike = 0;
    for (int round = 0; round < 4000; ++round) {
        QString source = RandomText(random);
        QString translation = random.bounded(2) ? NearText(random, source) : RandomText(random);
        // Now and then behind letters, so that what they hold crosses the walk's edges.
        if (random.bounded(3) == 0) {
            // 40 to 79 letters in front, one round in three, so that the random part begins
            // before, at or after unit 64.
            const qsizetype count = 40 + random.bounded(40);
            source = Behind(count, source);
            // The translation gets one letter less, the same number or one more, so the edges can
            // cut the two texts at different places. The count stays at 39 or above.
            translation = Behind(count + random.bounded(3) - 1, translation);
        }
        const bool same = ReferenceSamePlaceholders(source, translation);
        alike += same;
        // One pair serves the whole round: first the placeholders, then each check, then all and a
        // random set. Whatever it keeps from one question to the next has to hold for the later
        // ones.
        const TranslatedPair pair(source, translation);
        if (pair.SamePlaceholders() != same)
            QFAIL(qPrintable(u"placeholders of “%1” and “%2”"_s.arg(source, translation)));
        for (int check = 0; check < QualityCheckCount; ++check) {
            const CheckSet only = CheckBit(QualityCheck(check));
            if (pair.FailsTextChecks(only) != ReferenceFails(source, translation, only))
                QFAIL(qPrintable(u"%1 of “%2” and “%3”"_s.arg(CheckName(QualityCheck(check)), source, translation)));
        }
        const CheckSet some = CheckSet(random.bounded(AllChecks + 1));
        QCOMPARE(pair.FailsTextChecks(AllChecks), ReferenceFails(source, translation, AllChecks));
        QCOMPARE(pair.FailsTextChecks(some), ReferenceFails(source, translation, some));
    }
    // Both answers came up often enough to mean something.
    QVERIFY(alike > 400);
    // With 4000 rounds the limits are a tenth and nine tenths, and they apply to each seed by
    // itself. A change to the pieces or to how texts are drawn can break them even though the code
    // under test is right.
    QVERIFY(alike < 3600);
}

// Each row: a text and whether, left as its Source has it, it needs translating.
void tst_verdict::aSameTextNeedsTranslationAsItsPlainForm_data()
{
    // Texts that stay the same in the translation: `needs` is true where a word outside the
    // placeholders has at least two small letters.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("needs");

    // In "Save" the a and the v already make two small letters, so the answer is known before the
    // placeholder is reached.
    QTest::newRow("a word before any placeholder") << "Save the file %s" << true;
    QTest::newRow("a word behind a placeholder") << "%s Name" << true;
    QTest::newRow("a placeholder's letters") << "%ld" << false;
    QTest::newRow("a placeholder between two letters") << "a%sb" << false;
    // Shows why masking matters: read as it stands, the n of the escape and the b would be two
    // small letters in a row. With the escape masked, the b is alone.
    QTest::newRow("an escape between two letters") << "A\\nb" << false;
    QTest::newRow("a literal percent between two letters") << "a%%b" << false;
    // An open brace without its end is no placeholder, so nothing is masked and a and b count as
    // one word.
    QTest::newRow("a brace that starts no placeholder") << "{ab" << true;
    QTest::newRow("capitals before a placeholder") << "USB %1" << false;
    // Four words, each with at most one small letter: every space sets the count back, so it does
    // not get past 1.
    QTest::newRow("capitals and one small letter each") << "A b {0} C d" << false;
    // Two small letters outside the BMP, each a surrogate pair. Read unit by unit they would be no
    // letters at all.
    QTest::newRow("beyond the BMP") << "\U00010428\U00010429" << true;
}

void tst_verdict::aSameTextNeedsTranslationAsItsPlainForm()
{
    QFETCH(QString, text);
    QFETCH(bool, needs);

    // The plain form is held against the table first, so a wrong row or a slip in the plain form
    // shows before the fast form is judged.
    QCOMPARE(PlainSameTextNeedsTranslation(text), needs);
    QCOMPARE(SameTextNeedsTranslation(text), needs);
}

void tst_verdict::aSameTextNeedsTranslationAsItsPlainFormOnRandomTexts()
{
    // No _data slot belongs to this test, so it runs once, and the fixed seed gives the same 20000
    // texts each time.
    QRandomGenerator random(20261225);
    for (int round = 0; round < 20000; ++round) {
        const QString text = RandomText(random);
        if (SameTextNeedsTranslation(text) != PlainSameTextNeedsTranslation(text))
            QFAIL(qPrintable(u"“%1”"_s.arg(text)));
    }
}

// Provides main() with a QCoreApplication, which is enough as nothing here needs a window. The
// class with Q_OBJECT is defined in a source file and not in a header, so the moc output has to be
// included below, after the class.
QTEST_GUILESS_MAIN(tst_verdict)
#include "tst_verdict.moc"
