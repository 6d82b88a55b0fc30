// The Chinese variant of the pattern library: its texts, the others fall back to English.
// The pattern names (the list and the tabs) are the same in every language.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

namespace {

const StringResource kTexts[] = {
    {5190, "选择图案"},     {5001, "图案参数设置"}, {5191, "确定"},         {5192, "取消"},
    {5035, "步长 1"},       {5036, "步长 2"},       {5037, "步长 0.1"},     {5038, "步长 0.05"},
    {5039, "步长 0.025"},   {5040, "步长 0.01"},    {5101, "套结长度(a)"},  {5102, "套结宽度(b)"},
    {5103, "平缝长度(c)"},  {5104, "平缝针距(d)"},  {5105, "指定方式"},     {5106, "针距"},
    {5107, "针数"},         {5108, "锯齿针距(e)"},  {5109, "针数"},         {5110, "结束加固形状"},
    {5111, "旋转"},         {5112, "0 度"},         {5113, "90 度"},        {5114, "180 度"},
    {5115, "270 度"},       {5120, "外径(a)"},      {5121, "内径(b)"},      {5122, "冲孔直径"},
    {5123, "起始加固针数"}, {5124, "结束加固针数"}, {5125, "圈数"},         {5126, "起始送布"},
    {5127, "开"},           {5128, "关"},           {5130, "套结长度 (a)"}, {5131, "套结宽度 (b)"},
    {5132, "平缝长度 (c)"}, {5133, "平缝针距 (d)"}, {5134, "锯齿针距(g)"},  {5135, "半月针距 (e)"},
    {5136, "高度 (f)"},
};

} // namespace

int StitchPatternsCHS(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageChinese, kTexts);
    return StitchPatternsMain(kLanguageChinese, call);
}
