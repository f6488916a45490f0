#pragma once
// The commands of the menus and the toolbar; toolbar buttons 1 to 8 are the first eight.
enum class MainCommand {
    KuliahBaru = 1,
    LihatKuliah = 2,
    LihatDosen = 3,
    MataKuliah = 4,
    Dosen = 5,
    HariLibur = 6,
    Definisi = 7,
    About = 8,
    PeriksaJadwal = 9,
    Ruang = 10,
    LihatSemester = 11,
    Impor = 12,
    PerbaikiJadwal = 13,
    LihatRuang = 14,
    PerubahanJadwal = 15,
};
