/*
 * Holds the navigator's Japanese, English and Chinese texts in one table and looks them up by id.
 * Registration and lookup both take their key from NaviModule, so they cannot drift apart;
 * InitNaviResources has to run before LoadNaviString can find a text.
 */
#include "navigator/NaviResources.h"

#include "platform/Resources.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace {

// Seven texts in three languages make 21. A new text needs a larger count: too many entries do not
// compile, while too few leave zeroed ones at the end.
constexpr std::array<StringResource, 21> kStrings{{
    {IDS_JPN_INSTALL_PRODUCT, "QV-518Kをインストール"},
    {IDS_JPN_INSTALL_WRITER, "TZ-6をインストール"},
    {IDS_JPN_CLOSE, "閉じる"},
    {IDS_JPN_OLD_VERSION, "古いバージョンのQV-518Kがすでにインストールされています。 "
                          "先に古いバージョンをアンインストールしてください。"},
    {IDS_JPN_FORCE_OVERWRITE, "古いバージョンを強制的に上書き"},
    {IDS_JPN_SHOW_MANUAL, "マニュアルを表示"},
    {IDS_JPN_CANNOT_START, "%1 を起動できませんでした。"},
    {IDS_ENU_INSTALL_PRODUCT, "Install QV-518K"},
    {IDS_ENU_INSTALL_WRITER, "Install TZ-6"},
    {IDS_ENU_CLOSE, "Close"},
    {IDS_ENU_OLD_VERSION, "An old version is already installed. To install this product, you must first "
                          "uninstall the existing version."},
    {IDS_ENU_FORCE_OVERWRITE, "Force overwriting the old software"},
    {IDS_ENU_SHOW_MANUAL, "Show manual"},
    {IDS_ENU_CANNOT_START, "%1 could not be started."},
    {IDS_CHS_INSTALL_PRODUCT, "安装 QV-518K"},
    {IDS_CHS_INSTALL_WRITER, "安装 TZ-6"},
    {IDS_CHS_CLOSE, "关闭"},
    {IDS_CHS_OLD_VERSION, "已安装旧版本的 QV-518K，请先卸载旧版本。"},
    {IDS_CHS_FORCE_OVERWRITE, "强制覆盖旧版本的软件"},
    {IDS_CHS_SHOW_MANUAL, "显示手册文件"},
    {IDS_CHS_CANNOT_START, "无法启动 %1。"},
}};

// The one table lives under the English language of the module: the texts are
// picked by id, whatever the language in effect.
ResourceModule NaviModule()
{
    return {.module = QString::fromLatin1(kModuleNavigator), .language = kLanguageEnglish};
}

} // namespace

void InitNaviResources()
{
    // Qt requires this macro to be used outside any namespace.
    Q_INIT_RESOURCE(navigator);
    const ResourceModule module = NaviModule();
    // A repeated call finds the table present and does not register it twice.
    if (!HasStringTable(module.module, module.language))
        RegisterStringTable(module.module, module.language, kStrings);
}

QString LoadNaviString(UINT id)
{
    return LoadString(NaviModule(), id);
}
