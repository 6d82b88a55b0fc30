// The Chinese (simplified) variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

// The language tables share their ids, so a translation changes the text and keeps the id. 41472
// asks whether to export and 41475 whether to cancel exporting, so a yes means opposite things and
// the wording must keep that sense. The two leading blanks of 41473 and 41474 belong to the text.
const StringResource kTexts[] = {
    {41453, "程序"},
    {41480, "已将数据输出到程序号："},
    {41457, "文件打开错误。文件不存在、禁止访问或没有介质。"},
    {41459, "无法使用 XG855 装置。请检查。"},
    {143, "没有缝制数据。无法输出。"},
    {185, "超出最大针距。无法输出此数据。"},
    {41469, "针数超出！无法输出此数据"},
    {41472, "此数据超出框架范围！确实要输出此数据吗？"},
    {41475, "有些针距小于最小针距。\n要取消输出此数据吗？"},
    // The media dialogs.
    {41446, "请选择文件夹。"},
    {41447, "ROM 文件名"},
    {41448, "版本"},
    {41449, "程序数 "},
    {41450, "注释"},
    {41451, "最后修改日期"},
    {41452, "机型"},
    {41454, "针数"},
    {41455, "图案尺寸"},
    {41456, "结束代码"},
    {41460, "机型不匹配，无法输出到所选的 ROM 文件。"},
    {41461, "确实要覆盖此数据吗？"},
    {41462, "请输入新的 ROM 文件名。"},
    {41471, "请选择程序号。"},
    {2005, "此文件已经存在。"},
    {2009, "所选文件已转换为 BIN 文件。"},
    {2010, "所选文件将被转换为 BIN 文件，\n但已存在同名文件，\n要覆盖它吗？"},
    {2012, "确实要删除所选数据吗？"},

    // The ROM dialogs and the ROM copier.
    {102, "请选择文件夹。"},
    {103, "请输入 ROM 文件名。"},
    {186, "完成！"},
    {187, "请将含有要复制数据的 ROM 芯片插入 ROM 写入器。"},
    {188, "请将不含数据的 ROM 芯片插入 ROM 写入器。"},
    {2003, "本软件不支持所选的机型。"},
    {2004, "机型不匹配，无法复制 ROM 数据。"},
    {2011, "请先选择机型。"},
    {41463, "文件写入错误。介质空间不足或没有介质。"},
    {41465, "ROM 数据要保存到哪里？"},
    {41466, "从哪里复制 ROM 数据？"},
    {41467, "将 ROM 数据复制到哪里？"},
    {41473, "  条数据已添加！"},
    {41474, "  条数据已覆盖！"},
    {41476, "这是空白 ROM。"},
};

} // namespace

// Neither argument is checked here, and the result of ImportExportMain comes back unchanged.
int ImportExportMainCHS(stImportExportParam* param, CStitchDataArray* records)
{
    // Registering comes first, so the texts are in place when ImportExportMain starts. Both calls
    // must name the same language.
    RegisterVariantTexts(kLanguageChinese, kTexts);
    return ImportExportMain(kLanguageChinese, param, records);
}
