# cmake --install: Datora as a Linux desktop program under a prefix.
#
#   PREFIX/lib/datora/        the program folder, laid out as the build's bin/: Datora, its tools,
#                             its own libraries (found through $ORIGIN), Grafik/, Hilfe/, Demo/
#   PREFIX/bin/datora         the program (a link into the program folder; the program finds its
#                             folder through the link), jetsql and datora-signieren likewise
#   PREFIX/share/applications, share/metainfo, share/icons/hicolor   desktop entry, AppStream
#                             description and the program's icon
include(GNUInstallDirs)
set(DATORA_PROGRAMMORDNER ${CMAKE_INSTALL_LIBDIR}/datora)

set(datora_bibliotheken
  DatoraSystem DatoraEngine DatoraJetSql DatoraIsam DatoraIsamFormate DatoraFormat DatoraAusdruck
  DatoraToolbar DatoraGrid DatoraInputs DatoraPrinting DatoraZip DatoraNet DatoraReport
  DatoraReportExport Brantor Lumeq)
set(datora_programme Datora datora-update datora-signieren jetsql)

foreach(ziel ${datora_bibliotheken} ${datora_programme})
  set_target_properties(${ziel} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()
install(TARGETS ${datora_programme} RUNTIME DESTINATION ${DATORA_PROGRAMMORDNER})
install(TARGETS ${datora_bibliotheken} LIBRARY DESTINATION ${DATORA_PROGRAMMORDNER})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Grafik ${CMAKE_BINARY_DIR}/bin/Hilfe ${CMAKE_BINARY_DIR}/bin/Demo
        DESTINATION ${DATORA_PROGRAMMORDNER})

# The commands a user types: links from bin/ into the program folder.
foreach(paar "datora:Datora" "jetsql:jetsql" "datora-signieren:datora-signieren")
  string(REPLACE ":" ";" paar "${paar}")
  list(GET paar 0 befehl)
  list(GET paar 1 programm)
  install(CODE "
    set(ziel \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${ziel}\")
    file(CREATE_LINK \"../${DATORA_PROGRAMMORDNER}/${programm}\" \"\${ziel}/${befehl}\" SYMBOLIC)
    message(STATUS \"Installing: \${ziel}/${befehl} -> ../${DATORA_PROGRAMMORDNER}/${programm}\")")
endforeach()

set(desktop_ordner ${CMAKE_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop_ordner}/de.datora.Datora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_ordner}/de.datora.Datora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program's picture (the card index of Grafik/Kartei32.ico) from the same icon theme.
install(FILES ${DATORA_SYMBOLTHEMA}/scalable/mimetypes/x-office-address-book.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME de.datora.Datora.svg)
install(FILES ${DATORA_SYMBOLTHEMA}/32x32/mimetypes/x-office-address-book.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME de.datora.Datora.png)
