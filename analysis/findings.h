#pragma once

// The lines of a translation that need work, as a list of findings: each
// line the work list lists, with its kind, its severity, the field it
// concerns and its reason in the work list's words, and the progress
// figures. The command-line checker reports these; the work list shows the
// same lines from the same statuses and reasons.
// Pure text logic; nothing here touches a widget.

#include "analysis/checks.h"
#include "analysis/reasons.h"
#include "analysis/statuses.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

// An error breaks the program that reads the file; a warning is work left.
enum class FindingSeverity : quint8 { Warning, Error };

// Which field of its line a finding concerns.
enum class FindingField : quint8 { Keyword, Text };

// What the findings of one status are. A status maps to its kind, severity
// and field here and nowhere else.
struct StatusFinding {
    TranslationStatus status;
    // The status in lower case, "-" for a space: "untranslated"; empty for a
    // status whose line is a finding for each quality check it fails, of
    // that check's kind (its name so written: "end-punctuation").
    QLatin1StringView kind;
    FindingSeverity severity;
    FindingField field;
    // What a line of the kind is, in a sentence of its own.
    QLatin1StringView summary;
};

// The entry of a status; nullptr for None.
const StatusFinding *FindingOfStatus(TranslationStatus status);

// One kind of finding, as reports name and describe it.
struct FindingKind {
    QString name;
    TranslationStatus status;
    FindingSeverity severity;
    FindingField field;
    QString summary;
};

// Every kind a finding can have, in the order of the statuses, a status's
// quality checks in the order of the checks.
const std::vector<FindingKind> &FindingKinds();
// Their names.
QStringList FindingKindNames();
// The kind of a name; nullptr for a name that is no kind.
const FindingKind *FindingOfKind(QStringView name);

// A kind's place in FindingKinds().
using FindingKindIndex = quint8;
// The place of a status's own kind (not Warning's, not None's) ...
FindingKindIndex KindIndexOfStatus(TranslationStatus status);
// ... and of a quality check's.
FindingKindIndex KindIndexOfCheck(QualityCheck check);
// The place of a name; -1 for a name that is no kind.
int KindIndexOf(QStringView name);

// A set of kinds, one bit each by their place.
using FindingKindSet = quint32;
constexpr FindingKindSet KindBit(FindingKindIndex kind) { return FindingKindSet(1) << kind; }
// Every kind.
FindingKindSet AllFindingKinds();

struct Finding {
    Side side;
    TranslationStatus status;
    FindingSeverity severity;
    // Its place in FindingKinds().
    FindingKindIndex kind;
    // The line of its side, from 0.
    qsizetype line;
    // Where the field concerned starts in the line, from 0.
    qsizetype column;
    // The line's keyword; it views characters that the findings hold (their
    // texts or their keywords) or, for a finding put together by hand, a
    // string that outlives it.
    QStringView keyword;
    // The reason, as the work list words it.
    QString message;
    // The kind's name: "untranslated", "end-punctuation".
    const QString &KindName() const { return FindingKinds()[kind].name; }
    friend bool operator==(const Finding &, const Finding &) = default;
};

struct Findings {
    // As the work list orders its rows: the Destination's lines first, then
    // the Source's, each side by line.
    std::vector<Finding> list;
    ProgressFigures progress;
    // What the findings' keywords view: the Source's and the Destination's
    // texts, shared with the caller's, or, once the keywords are the
    // findings' own, their characters one after the other. Never changed
    // once the list is made: a copy of the findings shares them, and its
    // views stay valid in it.
    std::array<QString, 2> texts;
    QString keywords;
    // The keywords copied into `keywords`, and the texts let go: findings
    // that are kept hold no more than they need.
    void OwnKeywords();
};

// The findings of statuses computed for two texts; `source` is the Source's
// whole text, lines separated by `separator`, and `read` reads any line.
Findings ListFindings(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                      QStringView source, QChar separator);
// The same from the fields of every line of both sides, which the statuses
// were computed from (TranslationStatuses::Split of the Source's and the
// Destination's whole texts): no line is read or split again.
Findings ListFindings(const TranslationStatuses &statuses, const SideFields &fields);

// The findings of a Source and a Destination given as whole texts, lines
// separated by `separator`. With `earlierSource` the Destination is compared
// with that earlier Source as the window compares it once it is opened: the
// translations as they stand are the ones made for it.
Findings FindingsOf(QStringView source, QStringView destination, QChar separator,
                    const QString *earlierSource = nullptr);
// The same of texts that the findings share: their keywords view the texts
// until OwnKeywords().
Findings FindingsOf(const QString &source, const QString &destination, QChar separator,
                    const QString *earlierSource = nullptr);
