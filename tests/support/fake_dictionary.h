#pragma once

// Hunspell dictionaries that a test makes in a folder of its own.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTest>

// A dictionary `name` in `folder`: an affix file that declares `encoding` and
// tries `tryLetters`, and `words`, all written in that encoding. `encoding`
// is Qt's name; the affix file gets Hunspell's.
inline void MakeDictionary(const QString &folder, const QString &name, const QByteArray &encoding,
                           const QString &tryLetters, const QStringList &words)
{
    QStringEncoder encoder(encoding.constData());
    QVERIFY(encoder.isValid());
    QFile affix(folder + u'/' + name + QStringLiteral(".aff"));
    QVERIFY(affix.open(QIODevice::WriteOnly));
    const QByteArray setName = encoding == "ISO-8859-1" ? QByteArray("ISO8859-1") : encoding;
    affix.write("SET " + setName + "\nTRY " + QByteArray(encoder(tryLetters)) + "\n");
    QFile list(folder + u'/' + name + QStringLiteral(".dic"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(QByteArray::number(words.size()) + "\n");
    for (const QString &word : words)
        list.write(QByteArray(encoder(word)) + "\n");
    QVERIFY(!encoder.hasError());
}
