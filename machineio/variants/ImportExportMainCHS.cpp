// The Chinese (simplified) variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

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
};

} // namespace

int ImportExportMainCHS(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageChinese, kTexts);
    return ImportExportMain(kLanguageChinese, param, records);
}
