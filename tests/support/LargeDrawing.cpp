/*
 * Builds a DXF text of LINE entities and writes it out block by block; a short write ends the work
 * with false.
 */
#include "support/LargeDrawing.h"

#include <QByteArray>
#include <QFile>

bool WriteManyLines(const QString& path, int count, bool chained)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data(200, 'x');
    QByteArray text = "0\nSECTION\n2\nENTITIES\n";
    constexpr int kRow = 500;
    for (int i = 0; i < count; ++i) {
        const int row = i / kRow, column = i % kRow;
        const double x1 = chained ? column : column * 2.0;
        const QByteArray ys = QByteArray::number(row * 2.0, 'f', 1);
        // Handles count up in hex from 100, so each line has its own: i = 10 gives 10A.
        text += "0\nLINE\n5\n" + QByteArray::number(i + 256, 16).toUpper() +
                "\n330\n1F\n100\nAcDbEntity\n8\nA\n6\nCONTINUOUS\n62\n1\n370\n-1\n100\nAcDbLine\n10\n" +
                QByteArray::number(x1, 'f', 1) + "\n20\n" + ys + "\n30\n0.0\n11\n" +
                QByteArray::number(x1 + 1.0, 'f', 1) + "\n21\n" + ys + "\n31\n0.0\n1001\nQVTEST\n1000\n" +
                data + "\n1000\n" + data + "\n1000\n" + data + "\n";
        // Written in blocks: the whole text of a large drawing is never held.
        if (text.size() > (1 << 22)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    text += "0\nENDSEC\n0\nEOF\n";
    return file.write(text) == text.size();
}
