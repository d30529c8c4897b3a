// The texture window: a factory texture and a tiling factor, with a preview of the tile; Apply
// writes the tiled picture to the scratch file temp.bmp and places it in the active document.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TGL2TextureFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2TextureFm(vcl::TComponent* AOwner);
    ~TGL2TextureFm() override;

    vcl::TGroupBox* GroupBox1;
    vcl::TLabel* Label1;
    vcl::TComboBox* TexturesCB;
    vcl::TLabel* Label2;
    vcl::TComboBox* TilingCB;
    vcl::TImage* Image1;
    vcl::TButton* Button1;
    vcl::TButton* Button2;

    void FormCreate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void TexturesCBChange(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
};

// The tools menu's "Import texture". Does nothing without textures in the catalog or without an
// open document.
void ImportTexture();

void GL2TextureFormInitialization();
void GL2TextureFormFinalization();
