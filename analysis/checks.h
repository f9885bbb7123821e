#pragma once

// Quality checks of a translation: what a translated text differs in from
// its Source text, beyond what breaks the line (see statuses.h). Each check
// has an exact rule and the exceptions that keep it quiet where a
// translation is right; placeholders (see placeholders.h) are never counted
// as numbers, brackets or words. Pure text logic; nothing here touches a
// widget.

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// In the order in which a line's reason names them.
enum class QualityCheck : quint8 {
    Accelerator = 0,
    EndPunctuation,
    Numbers,
    Spaces,
    Brackets,
    Addresses,
    RepeatedWord,
    InvisibleCharacter,
    CapitalLetter,
    Inconsistent,
};
inline constexpr int QualityCheckCount = 10;

// A set of checks, one bit each.
using CheckSet = quint32;
constexpr CheckSet CheckBit(QualityCheck check) { return CheckSet(1) << int(check); }
inline constexpr CheckSet AllChecks = (CheckSet(1) << QualityCheckCount) - 1;

// What a check finds differing, in words ("the Source has “&P”, the
// translation none"); empty when the texts pass it.
using TextCheck = QString (*)(QStringView source, QStringView translation);

struct QualityCheckEntry {
    QualityCheck check;
    // The check's name as the user reads it: "Accelerator", "End punctuation", ...
    QStringView name;
    // Null for Inconsistent, which compares lines rather than two texts.
    TextCheck run;
};
// Every check, in the order of QualityCheck.
const std::array<QualityCheckEntry, QualityCheckCount> &QualityChecks();
QStringView CheckName(QualityCheck check);

// The checks of two texts, one function each. An accelerator is '&' before
// a letter or digit ("&&" is a literal ampersand, "&name;" and "&#123;" are
// entities); the others as their names say.
QString CheckAccelerator(QStringView source, QStringView translation);
QString CheckEndPunctuation(QStringView source, QStringView translation);
QString CheckNumbers(QStringView source, QStringView translation);
QString CheckSpaces(QStringView source, QStringView translation);
QString CheckBrackets(QStringView source, QStringView translation);
QString CheckAddresses(QStringView source, QStringView translation);
QString CheckRepeatedWord(QStringView source, QStringView translation);
QString CheckInvisibleCharacter(QStringView source, QStringView translation);
QString CheckCapitalLetter(QStringView source, QStringView translation);
// Inconsistent: `others` are the numbers (from 1) of the other translated
// lines whose Source text is the same and whose translation is not, the
// first InconsistentLinesNamed of `count` such lines (-1: as many as `others`).
inline constexpr qsizetype InconsistentLinesNamed = 5;
QString CheckInconsistent(const std::vector<qsizetype> &others, qsizetype count = -1);

struct CheckFinding {
    QualityCheck check;
    QString difference;
    friend bool operator==(const CheckFinding &, const CheckFinding &) = default;
};

// Each check of `on` that a translation fails, in the order of the checks,
// each with what differs: the text checks of `source` and `translation`,
// and Inconsistent when `inconsistentWith` names other lines (as for
// CheckInconsistent). Nothing when either text is empty.
QList<CheckFinding> FailedChecks(QStringView source, QStringView translation, CheckSet on = AllChecks,
                                 const std::vector<qsizetype> &inconsistentWith = {}, qsizetype inconsistentCount = -1);
// Whether a translation fails any text check of `on`; FailedChecks without its words.
bool FailsTextChecks(QStringView source, QStringView translation, CheckSet on);
// What one walk over a text finds for the verdicts that every translated
// line is asked (see TranslatedPair): the traits of its characters that the
// checks look at, one bit each (see checks.cpp), whether two space
// separators follow each other, and which of its first 64 units are white
// space, which word characters and which may start a placeholder (bit k
// for unit k).
struct TextTraits {
    quint16 held = 0;
    bool doubleSpace = false;
    quint64 white = 0;
    quint64 words = 0;
    quint64 starts = 0;
};

// A translated line's two texts, each walked once for both questions that
// every such line is asked: whether they hold the same placeholders and
// whether the translation fails a text check. The texts must outlive it.
class TranslatedPair
{
public:
    TranslatedPair(QStringView source, QStringView translation);
    // SamePlaceholders(source, translation).
    bool SamePlaceholders() const;
    // FailsTextChecks(source, translation, on).
    bool FailsTextChecks(CheckSet on) const;

private:
    QStringView m_source;
    QStringView m_translation;
    TextTraits m_inSource;
    TextTraits m_inTranslation;
};

// "<Check name>: <what differs>" for each finding, joined by "; ".
QString FindingsText(const QList<CheckFinding> &findings);

// Whether a translation equal to its Source text still needs translating:
// one of its words (outside placeholders) has two or more lower-case
// letters. "A4", "USB", "%s", "1.0" are the same in every language; "Name" is not.
bool SameTextNeedsTranslation(QStringView text);
