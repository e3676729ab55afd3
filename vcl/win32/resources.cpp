// The executable's own resources: string table, Info glyph, application icon.
#include <vector>

#include "vcl/sysutils.h"
#include "win32_backend.h"

namespace vcl::win32 {

ImageList LoadGlyph(const std::string& Name, int Count)
{
    assert(Count >= 1);
    const OwnedBitmap strip(static_cast<HBITMAP>(
        Check(LoadImageA(Instance(), Name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
              "LoadImageA")));
    BITMAP shape = {};
    CheckResult(GetObjectA(strip.get(), sizeof shape, &shape), "GetObjectA");
    COLORREF transparent = 0;
    {
        MemoryDC memory;
        Selection selected(memory, strip.get());
        transparent = GetPixel(memory, 0, shape.bmHeight - 1);
        if (transparent == CLR_INVALID) ThrowFailed("GetPixel");
    }
    const int width = shape.bmWidth / Count;
    ImageList list(
        CheckResult(ImageList_Create(width, shape.bmHeight, ILC_COLOR24 | ILC_MASK, Count, 0),
                    "ImageList_Create"));
    if (ImageList_AddMasked(list.get(), strip.get(), transparent) < 0)
        ThrowFailed("ImageList_AddMasked");
    // A button draws the list's later images for its hot and pressed looks;
    // only the first, the normal look, is ever shown.
    CheckResult(ImageList_SetImageCount(list.get(), 1), "ImageList_SetImageCount");
    return list;
}

HICON LoadAppIcon(int Size)
{
    // Shared: the system frees it with the module.
    return static_cast<HICON>(Check(
        LoadImageA(Instance(), "MAINICON", IMAGE_ICON, Size, Size, LR_DEFAULTCOLOR | LR_SHARED),
        "LoadImageA"));
}

}  // namespace vcl::win32

std::string LoadStr(int Ident)
{
    // A string resource holds at most 65535 characters.
    std::vector<char> text(65536);
    SetLastError(ERROR_SUCCESS);
    const int length = LoadStringA(vcl::win32::Instance(), static_cast<UINT>(Ident), text.data(),
                                   static_cast<int>(text.size()));
    if (length == 0) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_SUCCESS || error == ERROR_RESOURCE_NAME_NOT_FOUND ||
                             error == ERROR_RESOURCE_TYPE_NOT_FOUND;
        if (!missing) vcl::win32::ThrowLastError("LoadStringA");
    }
    return std::string(text.data(), static_cast<std::size_t>(length));
}
