#Written by Marvolentis s.a. V:1.0
~VERSION INFORMATION
#------------------------------------------------------------------------------
 VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP. NO  : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT         DATA                                DESCRIPTION 
#------------------------------------------------------------------------------
 STRT.M            9.65                            :   START DEPTH
 STOP.M           10.45                            :   STOP DEPTH
 STEP.M            0.10                            :   STEP VALUE
 NULL.         -999.250                            :   NULL VALUE
 COMP.    Borehole Surveys Ltd                     :   COMPANY NAME
 WELL.    BH-07                                    :   WELL NAME
 FLD.     North % Field                            :   FIELD NAME
 LOC.     N/A                                      :   LOCATION
 CTRY.    Utopia                                   :   COUNTRY
 CNTY.    N/A                                      :   COUNTY
 STAT.    N/A                                      :   STATE
 SRVC.    Gamma Logging                            :   SERVICE COMPANY NAME
 DATE.    03 March 2024                            :   DATE
 UWI.     UWI-0042                                 :   UNIQUE WELL IDENTIFIER
 API.     UWI-0042                                 :   API REFERENCE NUMBER
~OTHER INFORMATION SECTION
#------------------------------------------------------------------------------
     Notes: The log is recorded in Down Mode.
#------------------------------------------------------------------------------
~CURVE INFORMATION
#MNEM.UNIT         API CODE              CURVE DESCRIPTION
#------------------------------------------------------------------------------
 DEPTH     .M                                 :  Depth        
 SPEED     .M/Min                             :  Logging speed
 GAMMA     .CPS                               :  Natural gamma
 TEMP      .°C                                :  Sonde temperature
 WIN1	   .CPS                               :  Gamma window 1 
#------------------------------------------------------------------------------
~A  DEPTH     SPEED     GAMMA      TEMP     WIN1
     9.65   -999.25    100.00     40.00    250.00
     9.75   -999.25    101.00     40.00    500.00
     9.85   -999.25    102.00     40.00    750.00
     9.95     12.34    103.00     40.00   1000.00
    10.05     12.35    104.00     40.00   1250.00
    10.15     12.36    105.00     40.00   1500.00
    10.25     12.37   -999.25   -999.25   -999.25
    10.35     12.38   -999.25   -999.25   -999.25
    10.45     12.39   -999.25   -999.25   -999.25