/*
 * Builds and shows a modal about window with a picture drawn at run time, a product line and the
 * version read from a module's file resource. ShowAbout constructs the form, translates its texts
 * and runs it; the constructor creates the controls, then fires FormCreate, which completes the
 * label with the four numbers from FileVersionText. The help address comes from an INI file with a
 * built-in fallback and is shown in a message box.
 */
#include "ui/KespConfig.h"

#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/Jpeg.h"
#include "vcl/WinApi.h"
#include "win/Windows.h"

#include <cmath>
#include <memory>

using rtl::UnicodeString;
using namespace vcl;

namespace {

const char16_t* const DefaultHelpAddress = u"https://www.example.com/kesp/glintor/help";

// The product picture: a deep blue field with rows of rhinestones of graded sizes and the family
// word, drawn once and kept as a JPEG picture, as a form keeps its picture.
void DrawProductPicture(TPicture* picture) {
    TBitmap bmp(400, 150);
    TCanvas* c = bmp.Canvas();
    for (int y = 0; y < 150; ++y) {
        // The field brightens downwards, from (20, 24, 70) in the top row to (69, 61, 144) in row
        // 149.
        c->Pen.Color = RGBColor(20 + y / 3, 24 + y / 4, 70 + y / 2);
        c->MoveTo(0, y);
        // LineTo leaves its end point unpainted, so the line must run to 400 to cover column 399.
        c->LineTo(400, y);
    }
    const TColor stones[] = {RGBColor(235, 235, 250), RGBColor(120, 200, 255), RGBColor(255, 120, 190),
                             RGBColor(255, 215, 90)};
    // The stones follow one sine period: i = 0 lands at (150, 75) and i = 25 at (380, 75), while
    // the radius cycles from 3 to 7.
    for (int i = 0; i < 26; ++i) {
        double t = i / 25.0;
        int x = 150 + static_cast<int>(t * 230);
        int y = 75 + static_cast<int>(std::sin(t * 6.283) * 38);
        int r = 3 + (i % 5);
        c->Pen.Color = RGBColor(250, 250, 255);
        c->Brush.Color = stones[i % 4];
        // The right and bottom bounds are exclusive, so the extra 1 keeps the stone centred on (x,
        // y).
        c->Ellipse(x - r, y - r, x + r + 1, y + r + 1);
    }
    // Without a clear brush the text would be drawn on a filled box that hides the gradient.
    c->Brush.Style = bsClear;
    c->Font.SetName(u"Tahoma");
    c->Font.SetHeight(-40);
    c->Font.SetStyle(fsBold);
    c->Font.SetColor(clWhite);
    c->TextOut(18, 38, u"Kesp");
    c->Font.SetHeight(-13);
    c->Font.SetStyle(0);
    c->Font.SetColor(RGBColor(200, 215, 255));
    c->TextOut(20, 90, u"Rhinestone designer");
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(92);
    jpeg.Assign(bmp);
    picture->SetGraphic(&jpeg);
}

} // namespace

UnicodeString HelpAddress() {
    rtl::TIniFile conf(u"c:\\kesp\\ini\\Glintor\\Conf.ini");
    UnicodeString address = conf.ReadString(u"About", u"HelpAddress", UnicodeString());
    // A missing file, a missing key and an empty value all end in the built-in address.
    return address.empty() ? UnicodeString(DefaultHelpAddress) : address;
}

TConfFm::TConfFm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Kesp");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetKeyPreview(true);
    SetClientWidth(411);
    SetClientHeight(472);

    Image5 = new TImage(this);
    Image5->SetName(u"Image5");
    Image5->SetParent(this);
    Image5->SetBounds(6, 7, 400, 150);
    Image5->SetAutoSize(true);
    DrawProductPicture(Image5->Picture());

    Label1 = new TLabel(this);
    Label1->SetName(u"Label1");
    Label1->SetParent(this);
    Label1->SetAutoSize(false);
    Label1->SetBounds(6, 161, 399, 73);
    Label1->SetAnchors(akLeft | akTop | akRight);
    Label1->SetAlignment(taCenter);
    Label1->SetWordWrap(true);

    Button1 = new TButton(this);
    Button1->SetName(u"Button1");
    Button1->SetParent(this);
    Button1->SetBounds(330, 441, 75, 25);
    Button1->SetAnchors(akRight | akBottom);
    Button1->SetCaption(u"OK");
    Button1->SetModalResult(mrOk);

    HelpButton = new TButton(this);
    HelpButton->SetName(u"HelpButton");
    HelpButton->SetParent(this);
    HelpButton->SetBounds(10, 441, 75, 25);
    HelpButton->SetAnchors(akLeft | akBottom);
    HelpButton->SetCaption(u"Help");
    HelpButton->OnClick = [this](TObject* s) { HelpButtonClick(s); };

    UpdatesButton = new TButton(this);
    UpdatesButton->SetName(u"UpdatesButton");
    UpdatesButton->SetParent(this);
    UpdatesButton->SetBounds(92, 441, 150, 25);
    UpdatesButton->SetAnchors(akLeft | akBottom);
    UpdatesButton->SetCaption(u"Check updates");
    UpdatesButton->OnClick = [this](TObject* s) { UpdatesButtonClick(s); };

    Button1->SetTabOrder(0);
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    // This comes last because it fires OnCreate, and FormCreate uses Image5 and Label1, which must
    // already exist.
    DoCreate();
}

TConfFm::~TConfFm() = default;

void TConfFm::FormCreate(TObject*) {
    // The style bit is added to those already set; a tool window has a narrow title bar and no
    // taskbar button.
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetClientHeight(ClientHeight() + 1);
    SetKeyPreview(true);
    Image5->SetVisible(true);
    UnicodeString text = u"Kesp\u2122 Glintor: rhinestone layouts along paths, in shapes and from pictures, "
                         u"with stone catalog, counts and prices.";
    int32_t major, minor, release, build;
    FileVersionText(ModuleFileName(), major, minor, release, build);
    text += u"\r\rversion: " + rtl::IntToStr(major) + u"." + rtl::IntToStr(minor) + u"." +
            rtl::IntToStr(release) + u"." + rtl::IntToStr(build);
    Label1->SetCaption(text);
}

void TConfFm::FormKeyPress(TObject*, char16_t& Key) {
    // Key 27 is Escape; key preview lets the form see it even while a button has the focus.
    if (Key == 27) Close();
}

void TConfFm::HelpButtonClick(TObject*) {
    DialogMessage(HelpAddress());
}

void TConfFm::UpdatesButtonClick(TObject*) {}

void ShowAbout() {
    // The form has no owner, so the unique_ptr is what frees it once the modal loop ends.
    std::unique_ptr<TConfFm> form(new TConfFm(nullptr));
    TranslateFormTexts(form.get());
    form->ShowModal();
}

UnicodeString ModuleFileName() {
    return u"c:\\kesp\\KespAICS6_Glintor.dll";
}

UnicodeString FileVersionText(const UnicodeString& path, int32_t& major, int32_t& minor, int32_t& release,
                              int32_t& build) {
    // A failed size or read call leaves these -1 values in place, while a failed root query turns
    // them into 0, so the two cases can be told apart.
    major = minor = release = build = -1;
    win::DWORD handle = 0;
    win::DWORD size = win::GetFileVersionInfoSizeW(path, &handle);
    if (size != 0) {
        std::vector<uint8_t> buffer(size);
        if (win::GetFileVersionInfoW(path, handle, size, buffer.data())) {
            void* data = nullptr;
            uint32_t length = 0;
            if (win::VerQueryValueW(buffer.data(), u"\\", &data, &length) && data) {
                auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(data);
                // Each 32-bit field packs two parts, the high word first: 0x00020005 in the MS
                // field gives major 2 and minor 5.
                major = static_cast<int32_t>(info->dwFileVersionMS >> 16);
                minor = static_cast<int32_t>(info->dwFileVersionMS & 0xFFFF);
                release = static_cast<int32_t>(info->dwFileVersionLS >> 16);
                build = static_cast<int32_t>(info->dwFileVersionLS & 0xFFFF);
            } else {
                major = minor = release = build = 0;
            }
        }
    }
    return rtl::IntToStr(major) + u"." + rtl::IntToStr(minor) + u"." + rtl::IntToStr(release) + u"." +
           rtl::IntToStr(build);
}
