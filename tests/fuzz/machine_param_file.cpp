// Feeds arbitrary bytes to the machine parameter file reader: every input must be
// refused or read into a machine whose texts and positions can be taken safely, and
// whose hoop can be selected, placed, drawn and hit at every design scale.
#include "model/Machine.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "platform/DC.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.PRM");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    ReadMachineParamFile(path);
    CMachineArray table;
    if (!LoadMachineParamFile(path, table))
        return 0;
    const CMachine& machine = table.front();
    (void)machine.GetHeadName();
    (void)machine.HasSewingArea();
    double w = 0, h = 0;
    machine.GetSewingAreaSize(&w, &h);

    // The table as the editor holds it: no machine first, then this one.
    g_MachineTable.assign(1, CMachine());
    g_MachineTable.push_back(machine);
    QImage image(64, 48, QImage::Format_RGB32);
    CDC dc(image);
    for (const double unit : {0.005, 0.025, 0.05}) {
        CMachineSelecter selection;
        selection.SelectMachine(1, unit);
        (void)selection.GetHoop();
        (void)selection.GetSewingRect();
        (void)selection.HitTestHoop(&dc, CPoint(16384, 16384));
        selection.DrawSewingArea(&dc, RGB(0, 0, 255));
        selection.DrawHoopMarks(&dc, RGB(255, 0, 0), RGB(0, 255, 0));
        for (const int reference : {1, 2, 3, 4}) {
            CMachineSelecter placed = selection;
            placed.MoveHoopTo(16384, 16384, reference);
            placed.DrawSewingArea(&dc, RGB(0, 0, 255));
            placed.DrawHoopMarks(&dc, RGB(255, 0, 0), RGB(0, 255, 0));
            (void)placed.HitTestHoop(&dc, CPoint(100, 100));
        }
    }
    return 0;
}
