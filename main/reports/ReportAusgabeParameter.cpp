/*
 * Defines the shared parameter record, starting with its declared defaults.
 */
#include "ReportAusgabeParameter.h"

ReportParameter ReportAusgabeParameter;
