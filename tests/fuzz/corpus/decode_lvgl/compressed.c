/* 2 glyphs of 16x16 in alpha4, baseline 13, origin 0, as an LVGL font, made by vexa-glyph */
/* LVGL 9: LV_FONT_DECLARE(font); lv_obj_set_style_text_font(label, &font, 0); */
#if defined(LV_LVGL_H_INCLUDE_SIMPLE)
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif

#ifndef LV_ATTRIBUTE_LARGE_CONST
#define LV_ATTRIBUTE_LARGE_CONST
#endif

/* Its bitmaps are compressed: LVGL draws them with LV_USE_FONT_COMPRESSED 1 in lv_conf.h. */
#if !defined(LV_USE_FONT_COMPRESSED) || !LV_USE_FONT_COMPRESSED
#error "font is a compressed font: set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h, or write it with vexa-glyph font --compress none"
#endif

/* Each glyph's box, 4 bits a pixel from the most significant, row after row, each row the exclusive or of itself and the row above it, run-length coded. */
static LV_ATTRIBUTE_LARGE_CONST const uint8_t font_glyph_bitmap[] = {
    /* A */
    0x00, 0x9F, 0xD8, 0x03, 0xD4, 0xD4, 0x01, 0xC8, 0x32, 0x46, 0x01, 0xBA, 0x42, 0x68, 0x02, 0x27,
    0x50, 0x64, 0x10, 0x02, 0x97, 0xFB, 0x89, 0xC0, 0x15, 0xBF, 0xF5, 0xD0, 0x20, 0x10, 0x04, 0x84,
    0x7C, 0x80, 0x1C, 0x94,

    /* B */
    0xBF, 0xFB, 0x60, 0x00, 0xFF, 0xEE, 0x66, 0x00, 0x63, 0x5F, 0x00, 0xC6, 0xB8, 0x0F, 0xFE, 0xC4,
    0x50, 0x7F, 0xF6, 0x8D, 0x00, 0x62, 0xD4, 0x00, 0xC5, 0xA4, 0x0F, 0xFE, 0xC1, 0xE0,
};

static const lv_font_fmt_txt_glyph_dsc_t font_glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}, /* id 0: none */
    {.bitmap_index = 0, .adv_w = 144, .box_w = 9, .box_h = 9, .ofs_x = 0, .ofs_y = 0}, /* A */
    {.bitmap_index = 36, .adv_w = 144, .box_w = 7, .box_h = 9, .ofs_x = 1, .ofs_y = 0}, /* B */
};

static const lv_font_fmt_txt_cmap_t font_cmaps[] = {
    {.range_start = 65, .range_length = 2, .glyph_id_start = 1,
        .unicode_list = NULL, .glyph_id_ofs_list = NULL, .list_length = 0,
        .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},
};

static const lv_font_fmt_txt_dsc_t font_dsc = {
    .glyph_bitmap = font_glyph_bitmap,
    .glyph_dsc = font_glyph_dsc,
    .cmaps = font_cmaps,
    .kern_dsc = NULL,
    .kern_scale = 0,
    .cmap_num = 1,
    .bpp = 4,
    .kern_classes = 0,
    .bitmap_format = 1,
};

const lv_font_t font = {
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
    .line_height = 15,
    .base_line = 4, /* from the bottom of the line */
    .subpx = LV_FONT_SUBPX_NONE,
    .underline_position = -1,
    .underline_thickness = 1,
    .dsc = &font_dsc,
    .fallback = NULL,
    .user_data = NULL,
};
