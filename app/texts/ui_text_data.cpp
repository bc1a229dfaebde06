// The interface texts of the four languages, one row per text slot:
//
//     {slot, {English, Simplified Chinese, Traditional Chinese, German}},
//
// Translators: correct a text in its column and keep the row's slot number.
// Every character between the quotation marks is shown, blanks at the end
// included; \" stands for a quotation mark inside a text.  A slot that has no
// row here stays empty in every language.
// clang-format off
#include "app/texts/ui_text_data.h"

#include "app/texts/brand.h"

const UiTextRow g_aUiTextRows[] = {

    // Section of the button captions in the profile strings file.
    {0, {L"Setting-EN", L"Setting-CHS", L"Setting-CHT", L"Setting-DE"}},

    // Tray icon tooltip.
    {6, {L"VQ318 Gaming Mouse", L"诺维克VQ318鼠标", L"VQ318 Gaming Mouse", L"VQ318 Gaming Mouse"}},

    // Main window buttons.
    {9, {L"Reset", L"恢复", L"重置", L"Zurücksetzen"}},
    {10, {L"Cancel", L"取消", L"取消", L"Abbrechen"}},
    {11, {L"Apply", L"保存", L"套用", L"Anwenden"}},
    {12, {L"Config", L"配置", L"遊戲設定檔", L"Spiel-Profile"}},
    {13, {L"Top View", L"正面", L"正面圖", L"Top view"}},
    {14, {L"Side View", L"侧面", L"側面圖", L"Side View"}},
    {15, {L"Back", L"背面", L"背面", L"Back"}},
    {16, {L"Button Assignment", L"按钮分配", L"按鍵指派", L"Tastenbelegung"}},
    {17, {L"Macro Manager", L"宏管理器", L"宏管理器", L"Makro-Manager"}},
    {18, {L"Gun Manager", L"枪械管理器", L"枪械管理器", L"Gun Manager"}},
    {19, {L"Axis Sensitivity", L"X/Y轴设置", L"xy 軸靈敏度", L"Achsen-Empfindlichkeit"}},

    // Section headers of the setting panels.
    {20, {L"DPI Setting", L"DPI 设置", L"DPI  設定", L"DPI-Einstellung"}},
    {21, {L"Lighting", L"照明", L"照明", L"Lighting"}},
    {22, {L"Polling Rate", L"USB输出报告率", L"採樣頻率", L"Polling-Rate"}},
    {23, {L"Mouse Speed", L"鼠标速度", L"滑鼠速度", L"Mausgeschwindigkeit"}},
    {24, {L"Double-Click Speed", L"双击速度", L"雙擊速度", L"Doppelklick-Geschwindigkeit"}},
    {25, {L"Scroll Speed", L"鼠标滚轮速度", L"滾輪速度", L"Scroll-Geschwindigkeit"}},
    {26, {L"Angle Snapping", L"角度捕捉", L"直線修正", L"Angle Snapping"}},

    // Main window labels: the two axes, then buttons 1 to 12.
    {27, {L"x-Axis", L"X轴", L"X軸", L"x-Achse"}},
    {28, {L"y-Axis", L"Y轴", L"Y軸", L"y-Achse"}},
    {29, {L"Button 1", L"按钮 1", L"按鍵 1", L"Taste 1"}},
    {30, {L"Button 2", L"按钮 2", L"按鍵 2", L"Taste 2"}},
    {31, {L"Button 3", L"按钮 3", L"按鍵 3", L"Taste 3"}},
    {32, {L"Button 4", L"按钮 4", L"按鍵 4", L"Taste 4"}},
    {33, {L"Button 5", L"按钮 5", L"按鍵 5", L"Taste 5"}},
    {34, {L"Button 6", L"按钮 6", L"按鍵 6", L"Taste 6"}},
    {35, {L"Button 7", L"按钮 7", L"按鍵 7", L"Taste 7"}},
    {36, {L"Button 8", L"按钮 8", L"按鍵 8", L"Taste 8"}},
    {37, {L"Button 9", L"按钮 9", L"按鍵 9", L"Taste 9"}},
    {38, {L"Button 10", L"按钮 10", L"按鍵 10", L"Taste 10"}},
    {39, {L"Button 11", L"按钮 11", L"按鍵 11", L"Taste 11"}},
    {40, {L"Button 12", L"按钮 12", L"按鍵 12", L"Taste 12"}},

    // DPI function names (taken into DpiFunctionNames).
    {41, {L"DPI +", L"DPI +", L"DPI +", L"DPI +"}},
    {42, {L"DPI -", L"DPI -", L"DPI -", L"DPI -"}},
    {43, {L"DPI Loop", L"DPI loop", L"DPI 循環檔", L"DPI Schleife"}},

    // Dial labels.
    {44, {L"Slow", L"慢", L"慢", L"Langsam"}},
    {45, {L"Fast", L"快", L"快", L"Schnell"}},

    // Wheel panel labels.
    {46, {L"Number of Rows", L"一次滚动行数", L"行數", L"Folgende Anzahl Zeilen"}},
    {47, {L"Scroll One screenn", L"一次滚动一个屏幕", L"一次捲動一個螢幕", L"Eine Bildschirmseite"}},

    // Lighting mode names.
    {491, {L"Standard", L"标准模式", L"標準模式", L"Standard"}},
    {492, {L"Respiration", L"呼吸模式", L"呼吸模式", L"Respiration"}},
    {493, {L"Neon", L"霓虹模式", L"霓虹模式", L"Neon"}},

    // Assignment menu items and button captions.  Slot 501 ends in a blank.
    {499, {L"Click", L"左键", L"點擊", L"Klick"}},
    {500, {L"Menu", L"右键", L"選項", L"Menü"}},
    {501, {L"Scroll ", L"中键", L"滾輪", L"Scrollen"}},
    {502, {L"Forward", L"前进方向键", L"前進", L"Vorwärts"}},
    {503, {L"Back", L"后退方向键", L"後退", L"Zurück"}},
    {505, {L"DPI Setting +", L"DPI切换 +", L"DPI 設定 +", L"DPI-Einstellung +"}},
    {509, {L"Additional Commands +", L"Windows +", L"基本操作功能 +", L"Zusätzliche-Funktionen +"}},
    {510, {L"Multimedia Commands +", L"多媒体 +", L"多媒體指令 +", L"Multimedia-Funktionen +"}},
    {511, {L"Basic Commands +", L"快捷键 +", L"文書處理功能 +", L"Grundlegende-Funktionen +"}},
    {513, {L"Assign Keyboard Key", L"单键", L"指派鍵盤按鍵", L"Keyboard-Taste zuweisen +"}},
    {516, {L"Macro", L"宏", L"巨集鍵", L"Makro"}},
    {517, {L"Gun", L"枪械", L"枪械", L"Gun"}},
    {518, {L"Deactivated", L"按键关闭", L"無作用", L"Deaktiviert"}},
    {519, {L"Left Tilt Scroll", L"左摇摆滚轮", L"Left Tilt Scroll", L"Left Tilt Scroll"}},
    {520, {L"Right Tilt Scroll", L"右摇摆滚轮", L"Right Tilt Scroll", L"Right Tilt Scroll"}},
    {521, {L"Double-Click", L"双击", L"雙擊", L"Doppelklick"}},

    // Assignment menu refusal; the inner quotation marks belong to the text.
    {525, {L"At least one button must be set as the \"click\" function.", L"左键功能必须选择！", L"至少一鍵須設定為左鍵功能", L"Mindestens eine Taste muss mit der „Klick“-Funktion belegt sein."}},

    // Help menu: the brand web address (one value for all languages), Update.
    {526, {kBrandWebAddress, kBrandWebAddress, kBrandWebAddress, kBrandWebAddress}},
    {527, {L"Update", L"驱动更新", L"驱动更新", L"Update"}},

    // Tray balloons of the DPI stages; the DPI value follows the trailing blank.
    {536, {L"Switch DPI into the first stage ", L"DPI切换到第一段 ", L"DPI切換到第一段 ", L"Switch DPI into the first stage "}},
    {537, {L"Switch DPI into the second stage ", L"DPI切换到第二段 ", L"DPI切換到第二段 ", L"Switch DPI into the second stage "}},
    {538, {L"Switch DPI into the third stage ", L"DPI切换到第三段 ", L"DPI切換到第三段 ", L"Switch DPI into the third stage "}},
    {539, {L"Switch DPI into the fourth stage ", L"DPI切换到第四段 ", L"DPI切換到第四段 ", L"Switch DPI into the fourth stage "}},
    {540, {L"Switch DPI into the fifth stage ", L"DPI切换到第五段 ", L"DPI切換到第五段 ", L"Switch DPI into the fifth stage "}},
    {541, {L"Switch DPI into the sixth stage ", L"DPI切换到第六段 ", L"DPI切換到第六段 ", L"Switch DPI into the sixth stage "}},
    {542, {L"Switch DPI into the seven stage ", L"DPI切换到第七段 ", L"DPI切換到第七段 ", L"Switch DPI into the seven stage "}},

    // Tray balloons and the tray menu.
    {547, {L"Switch to macro key", L"切换到宏", L"切換到巨集", L"Switch to macro key"}},
    {548, {L"Exit", L"退出", L"退出", L"Exit"}},
    {549, {L"The system did not detect VQ318 gaming mouse!", L"系统没有检测到游戏鼠标VQ318！", L"系統沒有檢測到遊戲滑鼠VQ318！", L"The system did not detect VQ318 gaming mouse!"}},
    {550, {L"The system detect VQ318 gaming mouse.", L"系统检测到游戏鼠标VQ318。", L"系統檢測到遊戲滑鼠VQ318。", L"The system detect VQ318 gaming mouse."}},

    // Reset question, and the caption of the reset question and of the refusals.
    {579, {L"Reset to factory default?", L"是否恢复到出厂默认值?", L"是否恢復到出廠預設值?", L"Auf Werkseinstellungen zurücksetzen?"}},
    {580, {L"ATTENTION!!", L"注意!", L"警告!!", L"ACHTUNG!!"}},

    // Gun submenu.
    {592, {L"Gun Managent +", L"枪械管理器 +", L"枪械管理器 +", L"Gun Managent +"}},
    {593, {L"Gun1", L"枪械1", L"枪械1", L"Gun1"}},
    {594, {L"Gun2", L"枪械2", L"枪械2", L"Gun2"}},
    {595, {L"Gun3", L"枪械3", L"枪械3", L"Gun3"}},

    // Factory names of guns 1 to 3.
    {596, {L"Snipe", L"狙三连发", L"Snipe", L"Snipe"}},
    {597, {L"AKM", L"AKM", L"AKM", L"AKM"}},
    {598, {L"Standard Gun", L"标准压枪", L"Standard Gun", L"Standard Gun"}},

    // Gun submenu and key presets.
    {599, {L"Standard Key Switch", L"标准键切换", L"标准键切换", L"Standard Key Switch"}},
    {600, {L"Assign", L"分配", L"分配", L"Assign"}},
    {601, {L"Enable", L"启用", L"启用", L"Enable"}},
    {602, {L"Disable", L"禁用", L"禁用", L"Disable"}},
    {603, {L"RUN", L"自动奔跑", L"自动奔跑", L"RUN"}},
    {605, {L"Skip Left", L"左跳三次", L"左跳三次", L"Skip Left"}},
    {606, {L"Skip Right", L"右跳三次", L"右跳三次", L"Skip Right"}},
    {607, {L"Fire Mode", L"开火模式", L"开火模式", L"Fire Mode"}},
};
// clang-format on

const std::size_t g_nUiTextRowCount = sizeof(g_aUiTextRows) / sizeof(g_aUiTextRows[0]);
