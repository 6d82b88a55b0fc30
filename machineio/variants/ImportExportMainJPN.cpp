// The Japanese variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

const StringResource kTexts[] = {
    {41453, "プログラム"},
    {41480, "データを出力したプログラム番号："},
    {41457,
     "ファイルを開けません。ファイルが存在しないか、アクセスが禁止されているか、メディアがありません。"},
    {41459, "XG855 ユニットを使用できません。確認してください。"},
    {143, "縫製データがありません。出力できません。"},
    {185, "最大ピッチを超えています。このデータは出力できません。"},
    {41469, "針数オーバーです！このデータは出力できません"},
    {41472, "このデータは枠の範囲を超えています！本当に出力しますか？"},
    {41475, "最小ピッチより短い針があります。\nこのデータの出力を中止しますか？"},
};

} // namespace

int ImportExportMainJPN(stImportExportParam* param, CStitchDataArray* records)
{
    RegisterVariantTexts(kLanguageJapanese, kTexts);
    return ImportExportMain(kLanguageJapanese, param, records);
}
