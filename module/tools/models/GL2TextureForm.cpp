/*
 * Lets the user pick a factory texture and a tiling factor, previews the tile, and on Apply draws
 * the tiled bitmap, saves it to the scratch file and has it placed in the document. ImportTexture
 * checks that there are textures and a document, builds the window and shows it modally;
 * ReadChosenTile serves both the preview and Apply. TextureLoading is shared by the window and
 * ImportTexture and holds back the preview while the boxes are being filled.
 */
#include "tools/models/GL2TextureForm.h"

#include "bridge/IllustratorTLB.h"
#include "bridge/ProgressWindow.h"
#include "catalog/GL2LibClass.h"
#include "rtl/Classes.h"
#include "tools/models/GL2TextureFormCore.h"
#include "ui/FormControls.h"
#include "ui/TranslateForm.h"
#include "vcl/PngImage.h"

#include <memory>

using namespace vcl;

namespace {

// Set while the window fills its boxes, so that filling them draws no preview.
constinit bool TextureLoading = false;

// The chosen texture's tile; false when no texture is chosen.
bool ReadChosenTile(const TComboBox& textures, TPngImage& tile) {
    const int32_t index = textures.ItemIndex();
    // An index of -1, an empty choice, returns before StonesLib is touched; ImportTexture has made
    // sure the library exists before the window opens.
    if (index < 0 || index >= StonesLib->TexturesCount()) return false;
    rtl::TMemoryStream stream(ReadFactoryResource(StonesLib->GetTexture(index).PNGName.ToUnicode()));
    tile.LoadFromStream(stream);
    return true;
}

TComboBox* NewCombo(TComponent* owner, TWinControl* parent, const char16_t* name, int32_t left, int32_t top) {
    auto* combo = MakeControl<TComboBox>(owner, parent, name, left, top, 163, 21);
    combo->SetStyle(csDropDownList);
    return combo;
}

TButton* NewButton(TComponent* owner, TWinControl* parent, const char16_t* name, const char16_t* caption,
                   int32_t left) {
    auto* button = MakeCaptioned<TButton>(owner, parent, name, caption, left, 222, 75, 25);
    button->SetAnchors(akRight | akBottom);
    // Both buttons carry mrOk, so either one ends ShowModal; they differ in that Apply also has a
    // click handler.
    button->SetModalResult(mrOk);
    return button;
}

} // namespace

TGL2TextureFm::TGL2TextureFm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"GL2TextureFm");
    ToolWindowLook(*this, u"Glintor", 288, 253);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName(u"GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(6, 6, 276, 206);
    GroupBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
    GroupBox1->SetCaption(u"Set texture");

    Label1 = MakeLabelAt(this, GroupBox1, u"Label1", u"Texture", 10, 27);
    TexturesCB = NewCombo(this, GroupBox1, u"TexturesCB", 107, 23);
    TexturesCB->OnChange = [this](TObject* s) { TexturesCBChange(s); };
    Label2 = MakeLabelAt(this, GroupBox1, u"Label2", u"Multiply", 10, 54);
    TilingCB = NewCombo(this, GroupBox1, u"TilingCB", 106, 50);
    for (const char16_t* choice : GL2TilingChoices) TilingCB->Items()->Add(choice);
    TilingCB->SetItemIndex(GL2TilingDefault);

    Image1 = new TImage(this);
    Image1->SetName(u"Image1");
    Image1->SetParent(GroupBox1);
    Image1->SetBounds(6, 84, 262, 115);
    Image1->SetAnchors(akLeft | akTop | akRight | akBottom);
    // The tile is previewed at its own pixel size, not fitted to the control.
    Image1->SetStretch(false);

    Button1 = NewButton(this, this, u"Button1", u"Apply", 125);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = NewButton(this, this, u"Button2", u"Close", 207);

    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TGL2TextureFm::~TGL2TextureFm() = default;

void TGL2TextureFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
    TextureLoading = true;
    TexturesCB->Items()->Clear();
    // The box stays empty without a library. Names are added in catalog order, because
    // ReadChosenTile uses the box index as the texture index.
    if (StonesLib)
        for (int32_t i = 0; i < StonesLib->TexturesCount(); ++i)
            TexturesCB->Items()->Add(StonesLib->GetTexture(i).Name.ToUnicode());
    TextureLoading = false;
}

void TGL2TextureFm::FormKeyPress(TObject*, char16_t& Key) {
    // Escape closes the window without placing anything.
    if (Key == 27) Close();
}

void TGL2TextureFm::TexturesCBChange(TObject*) {
    if (TextureLoading) return;
    TPngImage tile;
    if (!ReadChosenTile(*TexturesCB, tile)) return;
    TBitmap preview(tile.Width(), tile.Height());
    preview.Canvas()->StretchDraw(Rect(0, 0, tile.Width(), tile.Height()), &tile);
    Image1->Picture()->SetGraphic(&preview);
}

void TGL2TextureFm::Button1Click(TObject*) {
    TPngImage tile;
    if (!ReadChosenTile(*TexturesCB, tile)) return;
    TTextureTiling tiling;
    // Refuses a tiling box without a choice, whose index is -1, before a bitmap of no size is
    // made.
    if (!TextureTiling(TilingCB->ItemIndex(), tile.Width(), tile.Height(), tiling)) return;
    // Unscaled tiles from the top left; what a transparent tile lets through is the bitmap's white.
    TBitmap picture(tiling.Width, tiling.Height);
    // 24 bits per pixel leave no alpha channel in the saved file.
    picture.SetPixelFormat(pf24bit);
    // A 64 x 64 tile at "x2" is drawn at (0, 0), (0, 64), (64, 0) and (64, 64) on a 128 x 128
    // picture. At "x0.5" the single tile is cut off by the 32 x 32 bitmap.
    for (int32_t i = 0; i < tiling.Repeat; ++i)
        for (int32_t j = 0; j < tiling.Repeat; ++j)
            picture.Canvas()->Draw(tile.Width() * i, tile.Height() * j, &tile);
    // The file has to be complete before the next call, which passes the application a path and
    // not the picture.
    picture.SaveToFile(GL2TempBMPFile);
    PlaceTextureFile(IllustratorApp);
}

void ImportTexture() {
    if (!StonesLib || StonesLib->TexturesCount() == 0) return;
    if (!IllustratorState().HasDocument) return;

    TextureLoading = true;
    std::unique_ptr<TGL2TextureFm> form(new TGL2TextureFm(nullptr));
    TranslateFormTexts(form.get());
    // Set a second time because FormCreate, run by the constructor, has cleared the flag at its
    // end.
    TextureLoading = true;
    form->TexturesCB->SetItemIndex(0);
    form->TilingCB->SetItemIndex(GL2TilingDefault);
    TextureLoading = false;
    // Called directly, now that the flag is down, so that the first texture's preview is drawn
    // once before the window appears.
    form->TexturesCBChange(form->TexturesCB);
    form->ShowModal();
}

void GL2TextureFormInitialization() {
    TextureLoading = false;
}

void GL2TextureFormFinalization() {
    TextureLoading = false;
}
