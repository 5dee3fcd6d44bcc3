#pragma once
// Builds "Scene_Game": the hospital's controller and everything the hospital is made of.
void BuildHospitalScene();
