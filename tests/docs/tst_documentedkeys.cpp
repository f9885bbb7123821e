// The keys a user reads about are the keys the window has: every shortcut of
// the real window with its aids attached (each QShortcut and each QAction's
// shortcut, found wherever they live) is listed in the user manual's table of keys
// and in the manual page's KEYS section, and neither lists a key the window
// does not have.

#include "assist/assists.h"
#include "tests/support/aided_window.h"
#include "window/dialogs.h"
#include "window/frmlanguage.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QTest>

namespace {

// Keys that Qt's widgets handle themselves, not through a shortcut: the Menu
// key reaches a pane as a context-menu event.
const QSet<QString> KeysOfTheToolkit = {QStringLiteral("Menu")};

QString Normal(const QString &key)
{
    return QKeySequence::fromString(key.trimmed(), QKeySequence::PortableText).toString(QKeySequence::PortableText);
}

QString ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The first cell of each row of the manual's table headed "| Keys | ...";
// a cell may name several keys, separated by " / " or ", ".
QSet<QString> TableKeys(const QString &markdown)
{
    QSet<QString> keys;
    bool inTable = false;
    for (const QString &line : markdown.split(u'\n')) {
        const QString row = line.trimmed();
        if (!inTable) {
            inTable = row.startsWith(u'|') && row.section(u'|', 1, 1).trimmed() == u"Keys";
            continue;
        }
        if (!row.startsWith(u'|'))
            break;
        const QString cell = row.section(u'|', 1, 1).trimmed();
        if (cell.startsWith(u"---"))
            continue;
        for (const QString &key : cell.split(QRegularExpression(QStringLiteral(" / |, ")), Qt::SkipEmptyParts))
            keys << Normal(key);
    }
    return keys;
}

// The tag of each entry (".TP" or ".TQ", then ".B key") of the manual page's
// KEYS section.
QSet<QString> ManualKeys(const QString &manual)
{
    QSet<QString> keys;
    bool inKeys = false;
    QString previous;
    for (const QString &line : manual.split(u'\n')) {
        if (line.startsWith(u".SH"))
            inKeys = line.trimmed() == u".SH KEYS";
        else if (inKeys && line.startsWith(u".B ") && (previous == u".TP" || previous == u".TQ"))
            keys << Normal(line.mid(3).remove(u'"'));
        previous = line.trimmed();
    }
    return keys;
}

QString Listed(QList<QString> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys.join(QStringLiteral(", "));
}

} // namespace

class tst_DocumentedKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKeyIsDocumented_data();
    void everyKeyIsDocumented();

private:
    QSet<QString> m_shortcuts;
};

void tst_DocumentedKeys::initTestCase()
{
    AidedWindow aided(false);
    frmLanguage &window = aided.window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QShortcut *shortcut : window.findChildren<QShortcut *>()) {
        for (const QKeySequence &keys : shortcut->keys())
            m_shortcuts << keys.toString(QKeySequence::PortableText);
    }
    for (const QAction *action : window.findChildren<QAction *>()) {
        for (const QKeySequence &keys : action->shortcuts())
            m_shortcuts << keys.toString(QKeySequence::PortableText);
    }
    m_shortcuts.remove(QString());
    // The toolbar's keys at least; what else there is comes from the window.
    for (const char *key : {"Ctrl+N", "Ctrl+O", "Ctrl+Shift+O", "Ctrl+S", "Ctrl+L", "F1"})
        QVERIFY2(m_shortcuts.contains(QLatin1StringView(key)), key);
}

void tst_DocumentedKeys::everyKeyIsDocumented_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("keys");
    const QString keysDocument = QStringLiteral(VEK_KEYS_DOCUMENT);
    const QString manual = QStringLiteral(VEK_MANUAL);
    QTest::newRow("docs/manual.md") << "docs/manual.md's table of keys" << QStringList(TableKeys(ReadAll(keysDocument)).values());
    QTest::newRow("manual page") << "the manual page's KEYS section (packaging/vek-language.1.in)"
                                 << QStringList(ManualKeys(ReadAll(manual)).values());
}

void tst_DocumentedKeys::everyKeyIsDocumented()
{
    QFETCH(QString, document);
    QFETCH(QStringList, keys);
    const QSet<QString> listed(keys.begin(), keys.end());
    QVERIFY2(!listed.isEmpty(), qPrintable(document + " lists no key"));
    const QSet<QString> missing = m_shortcuts - listed;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing from %1: %2").arg(document, Listed(missing.values()))));
    const QSet<QString> unknown = listed - m_shortcuts - KeysOfTheToolkit;
    QVERIFY2(unknown.isEmpty(),
             qPrintable(QStringLiteral("%1 lists keys the window does not have: %2").arg(document, Listed(unknown.values()))));
}

QTEST_MAIN(tst_DocumentedKeys)
#include "tst_documentedkeys.moc"
