#include "forms/output_form.h"

#include "formats/targets.h"

namespace vexa {

const std::vector<const OutputForm *> &OutputForms()
{
    static const std::vector<const OutputForm *> forms = {&kGlyphHeaderForm, &kXbmForm,
        &kLvglImageForm, &kFontHeaderForm, &kGfxFontForm, &kLvglFontForm, &kSmoothFontForm,
        &kU8g2FontForm, &kBdfFontForm, &kIconSetForm, &kFramesForm};
    return forms;
}

const OutputForm *FindOutputForm(const std::string &name)
{
    for (const OutputForm *form : OutputForms())
        if (name == form->name)
            return form;
    return nullptr;
}

const OutputForm *FormOfLine(const HeaderLine &line)
{
    // Only a GFX font's line names no format ("COUNT glyphs of NxN as WORDS"); any other form
    // whose line lacks one is none of them.
    const bool formatless = line.kind == HeaderKind::GfxFont;
    if (!line.format != formatless)
        return nullptr;
    if (!line.as.empty()) {
        for (const OutputForm *form : OutputForms())
            if (line.as == form->as && (form->kind == HeaderKind::GfxFont) == formatless)
                return form;
        return nullptr;
    }
    if (line.kind == HeaderKind::Glyph) {
        // An LVGL image names its target (a line of an earlier vexa-glyph names none: its reader
        // then looks for the descriptor); an X bitmap has no first line at all.
        const LibraryTarget *target
            = line.target.empty() ? nullptr : FindLibraryTarget(line.target);
        return target ? FindOutputForm(target->form) : &kGlyphHeaderForm;
    }
    for (const OutputForm *form : OutputForms())
        if (form->kind == line.kind && !*form->as && form->read)
            return form;
    return nullptr;
}

const OutputForm &FormOf(const PixelFormat &format, const LibraryTarget *target, HeaderKind kind)
{
    if (target) {
        const OutputForm *form = FindOutputForm(target->form);
        if (form && (form->kind == kind || (form->set && kind == HeaderKind::Glyphs)))
            return *form;
    }
    if (kind == HeaderKind::Glyph)
        return *FindOutputForm(format.form);
    for (const OutputForm *form : OutputForms())
        if (form->kind == kind && form->set && !*form->as)
            return *form;
    return kFontHeaderForm;
}

std::vector<std::string> HeaderFiles(const std::string &header, bool source)
{
    std::vector<std::string> files {header};
    if (source)
        files.push_back(FontSourcePath(header));
    return files;
}

std::vector<std::string> SetHeaderFiles(const std::string &header, const FormFileOptions &options)
{
    return HeaderFiles(header, options.source);
}

} // namespace vexa
