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
    // The zigzag and V355N dialogs and the UTP flows.
    {195, "第一次切刀的 Y 坐标错误。无法输出此数据。"},
    {41463, "文件写入错误。介质空间不足或没有介质。"},
    {41478, "大小超出限制。无法输出此文件。"},
    {43890, "此数据无法写成本机型的程序格式。无法输出此文件。"},
    {43801, "图案确认"},
    {43802, "图案参数设置 "},
    {43803, "读入"},
    {43804, "输出"},
    {43805, "取消"},
    {43806, "确定"},
    {43807, "缝制模式："},
    {43808, "针距："},
    {43809, "之字形宽度："},
    {43810, "固定针数："},
    {43811, "密缝针距："},
    {43812, "起缝回针针数："},
    {43813, "起缝回针宽度："},
    {43814, "止缝回针针数："},
    {43815, "止缝回针宽度："},
    {43816, "输出参数设置"},
    {43817, "针板尺寸"},
    {43818, "压板尺寸"},
    {43819, "切刀尺寸："},
    {43820, "毫米"},
    {43821, "X_5.4mm(缝制区域  X_4mm)"},
    {43822, "X_7.3mm(缝制区域  X_6mm)"},
    {43823, "X_7.3-Y_47mm  (缝制区域  X_6mm - Y_40mm)"},
    {43824, "X_7.3-Y_36mm  (缝制区域  X_6mm - Y_32mm)"},
    {43825, "X_7.3-Y_24.5mm(缝制区域  X_6mm - Y_20mm)"},
    {43826, "X_6.8-Y_47mm  (缝制区域  X_5.4mm-Y_40mm)"},
    {43827, "X_6.8-Y_36mm  (缝制区域  X_5.4mm-Y_32mm)"},
    {43828, "X_6.8-Y_24.5mm(缝制区域  X_5.4mm-Y_20mm)"},
    {43829, "X_5.4-Y_36mm   (缝制区域  X_4mm - Y_32mm)"},
    {43830, "X_5.4-Y_24.5mm(缝制区域  X_4mm - Y_20mm)"},
    {43831, "X_5.4-Y_19mm   (缝制区域  X_4mm - Y_15mm)"},
};

} // namespace

int ImportExportMainCHS(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageChinese, kTexts);
    return ImportExportMain(kLanguageChinese, param, records);
}
