/*
 * Shows the catalog's garment models as a modal grid of previews and opens the chosen one.
 * OpenApparelModel clears the scratch file, fills the list and the image list in catalog order and
 * shows the window; Button1Click then writes the selected model to the scratch file and has the
 * application open it. List position, image index and model index have to stay equal, since the
 * selection is turned back into a model by its index alone.
 */
#include "tools/models/GL2ModelForm.h"

#include "bridge/IllustratorTLB.h"
#include "bridge/ProgressWindow.h"
#include "catalog/GL2LibClass.h"
#include "rtl/Classes.h"
#include "tools/models/GL2ModelFormCore.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/PngImage.h"

#include <exception>
#include <memory>

using namespace vcl;

constinit TGL2ModelFm* GL2ModelFm = nullptr;

TGL2ModelFm::TGL2ModelFm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"GL2ModelFm");
    ToolWindowLook(*this, u"Glintor", 477, 359);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(u"ImageList1");
    ImageList1->SetWidth(90);
    ImageList1->SetHeight(100);

    ListView1 = new TListView(this);
    ListView1->SetName(u"ListView1");
    ListView1->SetParent(this);
    ListView1->SetBounds(6, 6, 465, 316);
    ListView1->SetAnchors(akLeft | akTop | akRight | akBottom);
    ListView1->SetViewStyle(vsIcon);
    ListView1->SetLargeImages(ImageList1);
    ListView1->OnDblClick = [this](TObject* s) { ListView1DblClick(s); };

    Button1 = new TButton(this);
    Button1->SetName(u"Button1");
    Button1->SetParent(this);
    Button1->SetBounds(396, 329, 75, 25);
    Button1->SetAnchors(akRight | akBottom);
    Button1->SetCaption(u"OK");
    Button1->SetModalResult(mrOk);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    // Assigned before DoCreate, which fires it.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TGL2ModelFm::~TGL2ModelFm() {
    if (GL2ModelFm == this) GL2ModelFm = nullptr;
}

void TGL2ModelFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2ModelFm::FormKeyPress(TObject*, char16_t& Key) {
    // 27 is the Escape key.
    if (Key == 27) Close();
}

void TGL2ModelFm::Button1Click(TObject*) {
    // With no model or several selected nothing is written or opened.
    if (ListView1->SelCount() != 1) return;
    WriteModelDocument(StonesLib->GetModel(ListView1->Selected()->Index()));
    OpenModelDocument(IllustratorApp);
}

void TGL2ModelFm::ListView1DblClick(TObject* Sender) {
    Button1Click(Sender);
    // A double click sets no modal result by itself, so the button's mrOk is copied to end
    // ShowModal as a click on OK does.
    SetModalResult(Button1->ModalResult());
}

namespace {

// The model's preview drawn over a picture of the image list's size. A preview that cannot be
// read raises; one that cannot be drawn leaves the picture blank.
void AddPreview(TImageList& images, const TOneModel& model) {
    const std::vector<uint8_t> bytes = ReadFactoryResource(model.PNGName.ToUnicode());
    rtl::TMemoryStream stream(bytes);
    TPngImage png;
    png.LoadFromStream(stream);
    TBitmap bitmap(images.Width(), images.Height());
    // A drawing error is swallowed so that Add still runs; a missing picture would shift the
    // previews of all later models by one.
    try {
        bitmap.Canvas()->StretchDraw(Rect(0, 0, images.Width(), images.Height()), &png);
    } catch (const std::exception&) {
    }
    images.Add(&bitmap, nullptr);
}

} // namespace

void OpenApparelModel() {
    if (!IllustratorState().HasDocument) return;
    // Done before the window is built, so the user learns of a blocking document before choosing a
    // model.
    if (!ClearModelScratch(IllustratorApp)) {
        DialogMessage(GL2CloseTempAIMessage);
        return;
    }
    if (!IllustratorState().HasDocument) return;
    if (!StonesLib || StonesLib->ModelsCount() == 0) return;

    std::unique_ptr<TGL2ModelFm> form(new TGL2ModelFm(nullptr));
    TranslateFormTexts(form.get());
    form->ImageList1->Clear();
    for (int32_t i = 0; i < StonesLib->ModelsCount(); ++i) {
        const TOneModel model = StonesLib->GetModel(i);
        TListItem* item = form->ListView1->Items()->Add();
        item->Caption = model.Name.ToUnicode();
        // The picture with this index is added by AddPreview a few lines further down.
        item->ImageIndex = i;
        item->Update();
        AddPreview(*form->ImageList1, model);
    }
    // The global points at the window from here until the destructor resets it, when the
    // unique_ptr goes out of scope.
    GL2ModelFm = form.get();
    form->ShowModal();
}

void GL2ModelFormInitialization() {
    GL2ModelFm = nullptr;
}

void GL2ModelFormFinalization() {
    GL2ModelFm = nullptr;
}
