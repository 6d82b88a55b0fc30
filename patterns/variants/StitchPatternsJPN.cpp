// The Japanese variant of the pattern library: its texts, the others fall back to English.
// The pattern names (the list and the tabs) are the same in every language.
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/StitchPatternsRun.h"

namespace {

const StringResource kTexts[] = {
    {5190, "パターン選択"},
    {5001, "パターンパラメータ設定"},
    {5191, "OK"},
    {5192, "キャンセル"},
    {5035, "1 ステップ"},
    {5036, "2 ステップ"},
    {5037, "0.1 ステップ"},
    {5038, "0.05 ステップ"},
    {5039, "0.025 ステップ"},
    {5040, "0.01 ステップ"},
    {5101, "閂長さ(a)"},
    {5102, "閂幅(b)"},
    {5103, "走り縫い長さ(c)"},
    {5104, "走り縫いピッチ(d)"},
    {5105, "指定方法"},
    {5106, "ピッチ"},
    {5107, "針数"},
    {5108, "ジグザグピッチ(e)"},
    {5109, "針数"},
    {5110, "終端止め形状"},
    {5111, "回転"},
    {5112, "0 度"},
    {5113, "90 度"},
    {5114, "180 度"},
    {5115, "270 度"},
    {5120, "外径(a)"},
    {5121, "内径(b)"},
    {5122, "穴径"},
    {5123, "開始止め縫い針数"},
    {5124, "終了止め縫い針数"},
    {5125, "周回数"},
    {5126, "開始送り"},
    {5127, "ON"},
    {5128, "OFF"},
    {5130, "閂長さ (a)"},
    {5131, "閂幅 (b)"},
    {5132, "走り縫い長さ (c)"},
    {5133, "走り縫いピッチ (d)"},
    {5134, "ジグザグピッチ(g)"},
    {5135, "半月ピッチ (e)"},
    {5136, "高さ (f)"},
};

} // namespace

int StitchPatternsJPN(const StitchPatternsCall* call)
{
    RegisterPatternTexts(kLanguageJapanese, kTexts);
    return StitchPatternsMain(kLanguageJapanese, call);
}
