// The Japanese variant of the library.
#include "machineio/ImportExportEntry.h"
#include "machineio/variants/ImportExportMain.h"

namespace {

// 41457 and 2010 put their literal on a line of its own, which changes nothing in the text. 41475
// asks whether to stop the output, 41472 whether to go on with it, so a yes has opposite meanings.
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
    // The media dialogs.
    {41446, "フォルダーを選択してください。"},
    {41447, "ROM ファイル名"},
    {41448, "バージョン"},
    {41449, "プログラム数 "},
    {41450, "コメント"},
    {41451, "最終更新日時"},
    {41452, "機種"},
    {41454, "針数"},
    {41455, "縫製サイズ"},
    {41456, "エンドコード"},
    {41460, "機種が一致しません。選択した ROM ファイルには出力できません。"},
    {41461, "データを上書きしますか？"},
    {41462, "新しい ROM ファイル名を入力してください。"},
    {41471, "プログラム番号を選択してください。"},
    {2005, "このファイルは既に存在します。"},
    {2009, "選択したファイルを BIN ファイルに変換しました。"},
    {2010,
     "選択したファイルを BIN ファイルに変換します。\n同じ名前のファイルが既に存在します。\n上書きしますか？"},
    {2012, "選択したデータを削除しますか？"},
};

} // namespace

// Nothing is read from param or records before they are passed on.
int ImportExportMainJPN(stImportExportParam* param, CStitchDataArray* records)
{
    // Keep this ahead of the run, and keep its language equal to the one below, so that the run
    // finds these texts.
    RegisterVariantTexts(kLanguageJapanese, kTexts);
    return ImportExportMain(kLanguageJapanese, param, records);
}
