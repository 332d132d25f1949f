/* Reads a Paradox table through pxlib alone and prints it: one line per field (name, type
 * number, length), a line "--", then one line per record with the values separated by "|"
 * (blank fields as NULL; dates as YYYY-MM-DD). A second reader of the files we write. */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Paradox stores a blank field as all zero bytes. A numeric zero has its sign bit flipped on disk
   (a long 0 is 80 00 00 00), so it isn't taken for blank. */
static int isBlank(const char* d, int len) {
    for (int i = 0; i < len; ++i)
        if (d[i]) return 0;
    return 1;
}

/* The blank test comes first because it needs the raw bytes. When a getter returns no positive
   result nothing is printed, so the value is empty between its bars, unlike NULL. */
static void printField(pxdoc_t* doc, const pxfield_t* f, char* d) {
    if (isBlank(d, f->px_flen)) {
        printf("NULL");
        return;
    }
    switch (f->px_ftype) {
    case pxfAlpha: {
        char* v = NULL;
        /* The getter allocates v through doc, so it goes back through doc->free. */
        if (PX_get_data_alpha(doc, d, f->px_flen, &v) > 0 && v) {
            printf("%s", v);
            doc->free(doc, v);
        }
        break;
    }
    case pxfShort: {
        short v = 0;
        if (PX_get_data_short(doc, d, 2, &v) > 0) printf("%d", v);
        break;
    }
    case pxfLong: case pxfAutoInc: {
        long v = 0;
        if (PX_get_data_long(doc, d, 4, &v) > 0) printf("%ld", v);
        break;
    }
    case pxfNumber: case pxfCurrency: {
        double v = 0;
        if (PX_get_data_double(doc, d, 8, &v) > 0) printf("%.15g", v);
        break;
    }
    case pxfLogical: {
        char v = 0;
        if (PX_get_data_byte(doc, d, 1, &v) > 0) printf("%s", v ? "true" : "false");
        break;
    }
    case pxfDate: {
        long v = 0;
        if (PX_get_data_long(doc, d, 4, &v) > 0) {
            int y, m, dd;
            /* The stored day 1 is 0001-01-01, and the offset turns it into the serial day number
               the function takes: 730000 gives 2451425, printed as 1999-09-03. */
            PX_SdnToGregorian(v + 1721425, &y, &m, &dd);
            printf("%04d-%02d-%02d", y, m, dd);
        }
        break;
    }
    default:
        printf("?");
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: px_lesen TABLE.DB\n");
        return 2;
    }
    pxdoc_t* doc = PX_new();
    if (!doc || PX_open_file(doc, argv[1]) < 0) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const int n = PX_get_num_fields(doc);
    for (int i = 0; i < n; ++i) {
        const pxfield_t* f = PX_get_field(doc, i);
        printf("%s %d %d\n", f->px_fname ? f->px_fname : "", f->px_ftype, f->px_flen);
    }
    printf("--\n");
    const int size = PX_get_recordsize(doc);
    char* rec = malloc((size_t)size);
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        int deleted = 0;
        pxdatablockinfo_t info;
        /* Rows already printed stay on stdout when a later record fails, so only exit status 0
           means a complete listing. */
        if (!PX_get_record2(doc, r, rec, &deleted, &info)) {
            fprintf(stderr, "record %d unreadable\n", r);
            return 1;
        }
        if (deleted) continue;
        /* Fields lie packed in the record, so lengths 4, 20 and 4 start at 0, 4 and 24. */
        int off = 0;
        for (int i = 0; i < n; ++i) {
            const pxfield_t* f = PX_get_field(doc, i);
            if (i) printf("|");
            printField(doc, f, rec + off);
            off += f->px_flen;
        }
        printf("\n");
    }
    free(rec);
    PX_close(doc);
    PX_delete(doc);
    return 0;
}
