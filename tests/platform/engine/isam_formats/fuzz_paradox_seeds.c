/* Writes the seed tables of the Paradox fuzz run with pxlib: a plain table, one with memo and
 * BLOb fields (and its .MB file), a keyed one. Each seed is the .DB file, then "@@MEMO@@" and
 * the .MB file when there is one. */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void writeTable(const char* path, int keyed, int memo) {
    pxdoc_t* doc = PX_new();
    const int n = memo ? 4 : 3;
    pxfield_t* f = doc->malloc(doc, (size_t)n * sizeof(pxfield_t), "f");
    f[0].px_fname = PX_strdup(doc, "Nr"); f[0].px_ftype = pxfLong; f[0].px_flen = 4; f[0].px_fdc = 0;
    f[1].px_fname = PX_strdup(doc, "Name"); f[1].px_ftype = pxfAlpha; f[1].px_flen = 20; f[1].px_fdc = 0;
    f[2].px_fname = PX_strdup(doc, "Tag"); f[2].px_ftype = pxfDate; f[2].px_flen = 4; f[2].px_fdc = 0;
    if (memo) { f[3].px_fname = PX_strdup(doc, "Notiz"); f[3].px_ftype = pxfMemoBLOb; f[3].px_flen = 11; f[3].px_fdc = 0; }
    if (PX_create_file(doc, f, n, path, keyed ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0) exit(1);
    if (keyed) PX_set_value(doc, "numprimkeys", 1);
    char mbPath[512];
    if (memo) {
        snprintf(mbPath, sizeof mbPath, "%.*s.MB", (int)(strlen(path) - 3), path);
        pxblob_t* blob = PX_new_blob(doc);
        if (PX_create_blob_file(blob, mbPath) < 0) exit(1);
        doc->px_blob = blob;
    }
    char rec[64], name[21], text[600];
    for (int r = 0; r < 5; ++r) {
        memset(rec, 0, sizeof rec);
        PX_put_data_long(doc, rec, 4, r + 1);
        snprintf(name, sizeof name, "Name %d", r);
        PX_put_data_alpha(doc, rec + 4, 20, name);
        PX_put_data_long(doc, rec + 24, 4, 730000 + r);
        if (memo) {
            memset(text, 'a' + r, sizeof text);
            PX_put_data_blob(doc, rec + 28, 11, text, r % 2 ? 5 : (int)sizeof text);
        }
        PX_put_record(doc, rec);
    }
    PX_close(doc);
    PX_delete(doc);
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* names[] = {"plain", "keyed", "memo"};
    for (int i = 0; i < 3; ++i) {
        char path[512];
        snprintf(path, sizeof path, "%s/seed_%s.DB", argv[1], names[i]);
        writeTable(path, i == 1, i == 2);
    }
    return 0;
}
