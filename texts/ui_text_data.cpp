// The interface texts of the four languages, one row per text slot:
//
//     {slot, {English, Simplified Chinese, Traditional Chinese, German}},
//
// Slots are named in ui_text_slots.h, with their numbers; every name has
// exactly one row here (the texts tests check it).
//
// Translators: correct a text in its column and keep the row's slot name.
// Every character between the quotation marks is shown, blanks at the end
// included; \" stands for a quotation mark inside a text.  A slot that has no
// row here stays empty in every language.
// clang-format off
#include "texts/ui_text_data.h"

#include "texts/brand.h"

const UiTextRow g_aUiTextRows[] = {

    // Section of the button captions in the profile strings file.
    {UI_TEXT_CAPTION_SECTION, {L"Setting-EN", L"Setting-CHS", L"Setting-CHT", L"Setting-DE"}},

    // Tray icon tooltip.
    {UI_TEXT_TRAY_TIP, {L"VQ318 Gaming Mouse", L"诺维克VQ318鼠标", L"VQ318 Gaming Mouse", L"VQ318 Gaming Mouse"}},

    // Main window buttons.
    {UI_TEXT_BTN_RESET, {L"Reset", L"恢复", L"重置", L"Zurücksetzen"}},
    {UI_TEXT_BTN_CANCEL, {L"Cancel", L"取消", L"取消", L"Abbrechen"}},
    {UI_TEXT_BTN_APPLY, {L"Apply", L"保存", L"套用", L"Anwenden"}},
    {UI_TEXT_BTN_CONFIG, {L"Config", L"配置", L"遊戲設定檔", L"Spiel-Profile"}},
    {UI_TEXT_BTN_TOP_VIEW, {L"Top View", L"正面", L"正面圖", L"Top view"}},
    {UI_TEXT_BTN_SIDE_VIEW, {L"Side View", L"侧面", L"側面圖", L"Side View"}},
    {UI_TEXT_BTN_BACK_VIEW, {L"Back", L"背面", L"背面", L"Back"}},
    {UI_TEXT_HDR_BUTTON_ASSIGNMENT, {L"Button Assignment", L"按钮分配", L"按鍵指派", L"Tastenbelegung"}},
    {UI_TEXT_HDR_MACRO_MANAGER, {L"Macro Manager", L"宏管理器", L"宏管理器", L"Makro-Manager"}},
    {UI_TEXT_HDR_GUN_MANAGER, {L"Gun Manager", L"枪械管理器", L"枪械管理器", L"Gun Manager"}},
    {UI_TEXT_HDR_AXIS_SENSITIVITY, {L"Axis Sensitivity", L"X/Y轴设置", L"xy 軸靈敏度", L"Achsen-Empfindlichkeit"}},

    // Section headers of the setting panels.
    {UI_TEXT_SECTION_DPI, {L"DPI Setting", L"DPI 设置", L"DPI  設定", L"DPI-Einstellung"}},
    {UI_TEXT_SECTION_LIGHTING, {L"Lighting", L"照明", L"照明", L"Lighting"}},
    {UI_TEXT_SECTION_POLLING_RATE, {L"Polling Rate", L"USB输出报告率", L"採樣頻率", L"Polling-Rate"}},
    {UI_TEXT_SECTION_MOUSE_SPEED, {L"Mouse Speed", L"鼠标速度", L"滑鼠速度", L"Mausgeschwindigkeit"}},
    {UI_TEXT_SECTION_DOUBLE_CLICK, {L"Double-Click Speed", L"双击速度", L"雙擊速度", L"Doppelklick-Geschwindigkeit"}},
    {UI_TEXT_SECTION_SCROLL_SPEED, {L"Scroll Speed", L"鼠标滚轮速度", L"滾輪速度", L"Scroll-Geschwindigkeit"}},
    {UI_TEXT_SECTION_ANGLE_SNAP, {L"Angle Snapping", L"角度捕捉", L"直線修正", L"Angle Snapping"}},

    // Main window labels: the two axes, then buttons 1 to 12.
    {UI_TEXT_LABEL_X_AXIS, {L"x-Axis", L"X轴", L"X軸", L"x-Achse"}},
    {UI_TEXT_LABEL_Y_AXIS, {L"y-Axis", L"Y轴", L"Y軸", L"y-Achse"}},
    {UI_TEXT_LABEL_BUTTON_1, {L"Button 1", L"按钮 1", L"按鍵 1", L"Taste 1"}},
    {UI_TEXT_LABEL_BUTTON_2, {L"Button 2", L"按钮 2", L"按鍵 2", L"Taste 2"}},
    {UI_TEXT_LABEL_BUTTON_3, {L"Button 3", L"按钮 3", L"按鍵 3", L"Taste 3"}},
    {UI_TEXT_LABEL_BUTTON_4, {L"Button 4", L"按钮 4", L"按鍵 4", L"Taste 4"}},
    {UI_TEXT_LABEL_BUTTON_5, {L"Button 5", L"按钮 5", L"按鍵 5", L"Taste 5"}},
    {UI_TEXT_LABEL_BUTTON_6, {L"Button 6", L"按钮 6", L"按鍵 6", L"Taste 6"}},
    {UI_TEXT_LABEL_BUTTON_7, {L"Button 7", L"按钮 7", L"按鍵 7", L"Taste 7"}},
    {UI_TEXT_LABEL_BUTTON_8, {L"Button 8", L"按钮 8", L"按鍵 8", L"Taste 8"}},
    {UI_TEXT_LABEL_BUTTON_9, {L"Button 9", L"按钮 9", L"按鍵 9", L"Taste 9"}},
    {UI_TEXT_LABEL_BUTTON_10, {L"Button 10", L"按钮 10", L"按鍵 10", L"Taste 10"}},
    {UI_TEXT_LABEL_BUTTON_11, {L"Button 11", L"按钮 11", L"按鍵 11", L"Taste 11"}},
    {UI_TEXT_LABEL_BUTTON_12, {L"Button 12", L"按钮 12", L"按鍵 12", L"Taste 12"}},

    // DPI function names (taken into DpiFunctionNames).
    {UI_TEXT_DPI_PLUS, {L"DPI +", L"DPI +", L"DPI +", L"DPI +"}},
    {UI_TEXT_DPI_MINUS, {L"DPI -", L"DPI -", L"DPI -", L"DPI -"}},
    {UI_TEXT_DPI_LOOP, {L"DPI Loop", L"DPI loop", L"DPI 循環檔", L"DPI Schleife"}},

    // Dial labels.
    {UI_TEXT_DIAL_SLOW, {L"Slow", L"慢", L"慢", L"Langsam"}},
    {UI_TEXT_DIAL_FAST, {L"Fast", L"快", L"快", L"Schnell"}},

    // Wheel panel labels.
    {UI_TEXT_WHEEL_ROWS, {L"Number of Rows", L"一次滚动行数", L"行數", L"Folgende Anzahl Zeilen"}},
    {UI_TEXT_WHEEL_SCREEN, {L"Scroll One screenn", L"一次滚动一个屏幕", L"一次捲動一個螢幕", L"Eine Bildschirmseite"}},

    // Lighting mode names.
    {UI_TEXT_LIGHT_STANDARD, {L"Standard", L"标准模式", L"標準模式", L"Standard"}},
    {UI_TEXT_LIGHT_RESPIRATION, {L"Respiration", L"呼吸模式", L"呼吸模式", L"Respiration"}},
    {UI_TEXT_LIGHT_NEON, {L"Neon", L"霓虹模式", L"霓虹模式", L"Neon"}},

    // Assignment menu items and button captions.  Slot 501 ends in a blank.
    {UI_TEXT_MENU_CLICK, {L"Click", L"左键", L"點擊", L"Klick"}},
    {UI_TEXT_MENU_MENU, {L"Menu", L"右键", L"選項", L"Menü"}},
    {UI_TEXT_MENU_SCROLL, {L"Scroll ", L"中键", L"滾輪", L"Scrollen"}},
    {UI_TEXT_MENU_FORWARD, {L"Forward", L"前进方向键", L"前進", L"Vorwärts"}},
    {UI_TEXT_MENU_BACK, {L"Back", L"后退方向键", L"後退", L"Zurück"}},
    {UI_TEXT_MENU_DPI, {L"DPI Setting +", L"DPI切换 +", L"DPI 設定 +", L"DPI-Einstellung +"}},
    {UI_TEXT_MENU_ADDITIONAL, {L"Additional Commands +", L"Windows +", L"基本操作功能 +", L"Zusätzliche-Funktionen +"}},
    {UI_TEXT_MENU_MULTIMEDIA, {L"Multimedia Commands +", L"多媒体 +", L"多媒體指令 +", L"Multimedia-Funktionen +"}},
    {UI_TEXT_MENU_BASIC, {L"Basic Commands +", L"快捷键 +", L"文書處理功能 +", L"Grundlegende-Funktionen +"}},
    {UI_TEXT_MENU_KEY, {L"Assign Keyboard Key", L"单键", L"指派鍵盤按鍵", L"Keyboard-Taste zuweisen +"}},
    {UI_TEXT_MENU_MACRO, {L"Macro", L"宏", L"巨集鍵", L"Makro"}},
    {UI_TEXT_MENU_GUN, {L"Gun", L"枪械", L"枪械", L"Gun"}},
    {UI_TEXT_MENU_DEACTIVATED, {L"Deactivated", L"按键关闭", L"無作用", L"Deaktiviert"}},
    {UI_TEXT_MENU_TILT_LEFT, {L"Left Tilt Scroll", L"左摇摆滚轮", L"Left Tilt Scroll", L"Left Tilt Scroll"}},
    {UI_TEXT_MENU_TILT_RIGHT, {L"Right Tilt Scroll", L"右摇摆滚轮", L"Right Tilt Scroll", L"Right Tilt Scroll"}},
    {UI_TEXT_MENU_DOUBLE_CLICK, {L"Double-Click", L"双击", L"雙擊", L"Doppelklick"}},

    // Assignment menu refusal; the inner quotation marks belong to the text.
    {UI_TEXT_CLICK_REQUIRED, {L"At least one button must be set as the \"click\" function.", L"左键功能必须选择！", L"至少一鍵須設定為左鍵功能", L"Mindestens eine Taste muss mit der „Klick“-Funktion belegt sein."}},

    // Help menu: the brand web address (one value for all languages), Update.
    {UI_TEXT_WEB_ADDRESS, {kBrandWebAddress, kBrandWebAddress, kBrandWebAddress, kBrandWebAddress}},
    {UI_TEXT_MENU_UPDATE, {L"Update", L"驱动更新", L"驱动更新", L"Update"}},

    // Tray balloons of the DPI stages; the DPI value follows the trailing blank.
    {UI_TEXT_BALLOON_DPI_STAGE_1, {L"Switch DPI into the first stage ", L"DPI切换到第一段 ", L"DPI切換到第一段 ", L"Switch DPI into the first stage "}},
    {UI_TEXT_BALLOON_DPI_STAGE_2, {L"Switch DPI into the second stage ", L"DPI切换到第二段 ", L"DPI切換到第二段 ", L"Switch DPI into the second stage "}},
    {UI_TEXT_BALLOON_DPI_STAGE_3, {L"Switch DPI into the third stage ", L"DPI切换到第三段 ", L"DPI切換到第三段 ", L"Switch DPI into the third stage "}},
    {UI_TEXT_BALLOON_DPI_STAGE_4, {L"Switch DPI into the fourth stage ", L"DPI切换到第四段 ", L"DPI切換到第四段 ", L"Switch DPI into the fourth stage "}},
    {UI_TEXT_BALLOON_DPI_STAGE_5, {L"Switch DPI into the fifth stage ", L"DPI切换到第五段 ", L"DPI切換到第五段 ", L"Switch DPI into the fifth stage "}},
    {UI_TEXT_BALLOON_DPI_STAGE_6, {L"Switch DPI into the sixth stage ", L"DPI切换到第六段 ", L"DPI切換到第六段 ", L"Switch DPI into the sixth stage "}},
    {UI_TEXT_BALLOON_DPI_STAGE_7, {L"Switch DPI into the seven stage ", L"DPI切换到第七段 ", L"DPI切換到第七段 ", L"Switch DPI into the seven stage "}},

    // Tray balloons and the tray menu.
    {UI_TEXT_BALLOON_MACRO_KEY, {L"Switch to macro key", L"切换到宏", L"切換到巨集", L"Switch to macro key"}},
    {UI_TEXT_TRAY_EXIT, {L"Exit", L"退出", L"退出", L"Exit"}},
    {UI_TEXT_BALLOON_MOUSE_LOST, {L"The system did not detect VQ318 gaming mouse!", L"系统没有检测到游戏鼠标VQ318！", L"系統沒有檢測到遊戲滑鼠VQ318！", L"The system did not detect VQ318 gaming mouse!"}},
    {UI_TEXT_BALLOON_MOUSE_FOUND, {L"The system detect VQ318 gaming mouse.", L"系统检测到游戏鼠标VQ318。", L"系統檢測到遊戲滑鼠VQ318。", L"The system detect VQ318 gaming mouse."}},

    // Reset question, and the caption of the reset question and of the refusals.
    {UI_TEXT_RESET_QUESTION, {L"Reset to factory default?", L"是否恢复到出厂默认值?", L"是否恢復到出廠預設值?", L"Auf Werkseinstellungen zurücksetzen?"}},
    {UI_TEXT_ATTENTION, {L"ATTENTION!!", L"注意!", L"警告!!", L"ACHTUNG!!"}},

    // Gun submenu.
    {UI_TEXT_MENU_GUN_MANAGER, {L"Gun Managent +", L"枪械管理器 +", L"枪械管理器 +", L"Gun Managent +"}},
    {UI_TEXT_MENU_GUN_1, {L"Gun1", L"枪械1", L"枪械1", L"Gun1"}},
    {UI_TEXT_MENU_GUN_2, {L"Gun2", L"枪械2", L"枪械2", L"Gun2"}},
    {UI_TEXT_MENU_GUN_3, {L"Gun3", L"枪械3", L"枪械3", L"Gun3"}},

    // Factory names of guns 1 to 3.
    {UI_TEXT_GUN_NAME_1, {L"Snipe", L"狙三连发", L"Snipe", L"Snipe"}},
    {UI_TEXT_GUN_NAME_2, {L"AKM", L"AKM", L"AKM", L"AKM"}},
    {UI_TEXT_GUN_NAME_3, {L"Standard Gun", L"标准压枪", L"Standard Gun", L"Standard Gun"}},

    // Gun submenu and key presets.
    {UI_TEXT_MENU_STANDARD_KEY_SWITCH, {L"Standard Key Switch", L"标准键切换", L"标准键切换", L"Standard Key Switch"}},
    {UI_TEXT_MENU_ASSIGN, {L"Assign", L"分配", L"分配", L"Assign"}},
    {UI_TEXT_MENU_ENABLE, {L"Enable", L"启用", L"启用", L"Enable"}},
    {UI_TEXT_MENU_DISABLE, {L"Disable", L"禁用", L"禁用", L"Disable"}},
    {UI_TEXT_MENU_RUN, {L"RUN", L"自动奔跑", L"自动奔跑", L"RUN"}},
    {UI_TEXT_MENU_SKIP_LEFT, {L"Skip Left", L"左跳三次", L"左跳三次", L"Skip Left"}},
    {UI_TEXT_MENU_SKIP_RIGHT, {L"Skip Right", L"右跳三次", L"右跳三次", L"Skip Right"}},
    {UI_TEXT_MENU_FIRE_MODE, {L"Fire Mode", L"开火模式", L"开火模式", L"Fire Mode"}},
};
// clang-format on

const std::size_t g_nUiTextRowCount = sizeof(g_aUiTextRows) / sizeof(g_aUiTextRows[0]);
