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
    // Write to PROM.
    {186, "完成！"},
    {187, "请将含有要复制数据的ROM芯片插入ROM写入器。"},
    {188, "请将不含数据的ROM芯片插入ROM写入器。"},
    {2005, "该文件已存在。"},
    {2012, "确定要删除所选数据吗？"},
    {41446, "请选择文件夹。"},
    {41447, "ROM文件名"},
    {41448, "版本"},
    {41449, "程序数"},
    {41450, "注释"},
    {41451, "最后修改日期"},
    {41452, "机型"},
    {41477, "无法将所选文件转换为MOT文件。"},
    {42400, "写入PROM"},
    {42401, "机型"},
    {42402, "介质类型"},
    {42403, "文件夹名："},
    {42404, "浏览"},
    {42405, "ROM文件"},
    {42406, "显示所有机型的ROM文件"},
    {42407, "编辑注释"},
    {42408, "写入MOT文件"},
    {42409, "写入ROM"},
    {42410, "校验和"},
    {42411, "ROM数据"},
    {42412, "数据数量："},
    {42413, "删除"},
    {42414, "单个"},
    {42415, "全部"},
    {42416, "停止"},
    {42417, "列表"},
    {42418, "ROM复制"},
    {42419, "添加数据"},
    {42420, "覆盖数据"},
    {42421, "复制ROM"},
    {42422, "关闭"},
    {42423, "结束代码"},
    {42424, "针数"},
    {42425, "图案尺寸"},
};

} // namespace

int ImportExportMainCHS(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageChinese, kTexts);
    return ImportExportMain(kLanguageChinese, param, records);
}
