// Shared set-up of the catalog editor's tests: the module loaded as the host loads it (message
// table, catalog from the staged factory library plus a user series), the editor and its dialog
// driven through their modal loops, and the messages they show answered and recorded.
#pragma once

#include "catalog/GL2UserCatAddForm.h"
#include "catalog/GL2UserCatForm.h"
#include "common/ModalHelper.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace catwintest {

// The user series added on top of the factory catalog (main series ID 1, 8 sizes, 16 colours,
// 128 stones): "Pearl" (ID 2, star) with the sizes "P3" (ID 9, 3 mm) and "P5" (ID 10, 5 mm), the
// colours "White" (ID 17, its picture the factory's second) and "Rose" (ID 18, a picture in the
// picture folder), and the stones P3 White (ID 129) and P5 Rose (ID 130).
constexpr int32_t PearlID = 2;
constexpr int32_t P3ID = 9, P5ID = 10;
constexpr int32_t WhiteID = 17, RoseID = 18;
constexpr int32_t FactorySizes = 8, FactoryColors = 16, FactoryStones = 128;

class CatwinTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Opens the editor as the main window's catalog button does and runs `body` on it inside its
// modal loop; the body ends the editor (Close, Esc or the close box). Returns the modal result.
int32_t RunEditor(const std::function<void(TGL2UserCatFm*)>& body);
// Runs `action`, which opens the add and edit dialog, and `body` on the dialog inside its loop.
void WithDialog(const std::function<void()>& action, const std::function<void(TGL2UserCatAddFm*)>& body);

// Answers every message box (a TDialogFm) that comes up while it lives, recording its text and
// pressing the one button of a message or a prompt, and the button given (Yes or No) for questions.
class MessageLog {
public:
    explicit MessageLog(QString press = "OK");
    ~MessageLog();
    std::vector<std::u16string> Texts;
    // Typed into an input box before its button is pressed.
    std::u16string Input;
    void SetAnswer(QString press) { FPress = std::move(press); }
    void Clear() { Texts.clear(); }

private:
    QString FPress;
    std::unique_ptr<QTimer> FTimer;
};

std::u16string MessageText(vcl::TForm* dialog);
std::u16string MainSeriesMessage(); // "You can not add/delete/edit main series!"

// A mouse click on a row of a report or icon list (Ctrl held adds or removes the row).
void ClickRow(vcl::TListView* list, int32_t row, bool ctrl = false);
// Selects exactly these rows by clicks.
void ClickRows(vcl::TListView* list, const std::vector<int32_t>& rows);
void Press(vcl::TSpeedButton* button);
// A click on a tree node's text.
void ClickNode(vcl::TTreeView* tree, vcl::TTreeNode* node);
void Settle();

// The row of a list whose caption is this, or -1.
int32_t RowOf(vcl::TListView* list, const std::u16string& caption);
std::vector<std::u16string> Captions(vcl::TListView* list);
int32_t SeriesRow(TGL2UserCatFm* editor, int32_t seriesID);

// Catalog look-ups by ID in StonesLib (-1 when missing).
int32_t SeriesIndex(int32_t id);
int32_t SizeIndex(int32_t id);
int32_t ColorIndex(int32_t id);
int32_t CountStones(const std::function<bool(const TOneStone&)>& match);

// A small JPEG of one colour, written below the case's kesp root ("ini/Glintor/img/a.jpg").
void WriteJpeg(const std::string& relative, vcl::TColor color, int32_t size = 8);
std::string PictureFolderNative();

} // namespace catwintest
