#Written by Marvolentis s.a. V:1.0
~VERSION INFORMATION
#------------------------------------------------------------------------------
 VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP. NO  : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT         DATA                                DESCRIPTION 
#------------------------------------------------------------------------------
 STRT.M            9.95                            :   START DEPTH
 STOP.M           10.35                            :   STOP DEPTH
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
 WIN2      .CPS                               :  Gamma window 2
 WIN3	   .CPS                               :  Gamma window 3
 WIN4      .CPS                               :  Gamma window 4
 WIN5	   .CPS                               :  Gamma window 5
 WIN6      .CPS                               :  Gamma window 6
#------------------------------------------------------------------------------
~A  DEPTH     SPEED     GAMMA      TEMP     WIN1      WIN2      WIN3      WIN4      WIN5      WIN6
     9.95     12.34    100.00     20.00    250.00     17.00      1.00      9.00      8.00      8.00
    10.05     12.35    101.00     20.00    500.00     34.00      2.00     18.00     16.00     16.00
    10.15     12.36    102.00   -999.25   -999.25   -999.25   -999.25   -999.25   -999.25   -999.25
    10.25     12.37    103.00     20.00   1000.00     68.00      4.00     36.00     32.00     32.00
    10.35     12.38    104.00     20.00   1250.00     85.00      5.00     45.00     40.00     40.00